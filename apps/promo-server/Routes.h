// What the server answers to one request, before any of it is written: the
// status, the body (shared with the kept answers, never copied), its headers,
// and the fault rule that shapes how it goes on the wire.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Faults.h"

namespace promo {

class Database;
class Pictures;

inline constexpr const char* JSON_TYPE = "application/json; charset=utf-8";

struct Reply {
    int status = 200;
    std::string type = JSON_TYPE;
    std::shared_ptr<const std::string> body;  ///< never null
    std::string headers;                      ///< further header lines, each ending in CRLF
    const FaultRule* fault = nullptr;         ///< a shape of the body on the wire (not Status or WrongPicture)
};

/// {"error": "reason"}: every answer that is not the data names its reason in JSON.
std::string ErrorBody(const std::string& reason);
Reply ErrorReply(int status, const std::string& reason);

class Routes {
public:
    Routes(std::filesystem::path dataDir, Database& database, Pictures& pictures, const std::vector<FaultRule>& faults)
        : dataDir_(std::move(dataDir)), database_(database), pictures_(pictures), faults_(faults) {}

    /// The answer to `method` `target`; `ifNoneMatch` is the request's If-None-Match ("" when none).
    Reply Answer(std::string_view method, std::string_view target, std::string_view ifNoneMatch) const;

private:
    Reply Picture(std::string_view relative, std::string_view ifNoneMatch, const FaultRule* fault) const;

    std::filesystem::path dataDir_;
    Database& database_;
    Pictures& pictures_;
    const std::vector<FaultRule>& faults_;
};

}  // namespace promo
