// Faults a test asks the server for, by path pattern ("*" any text, "?" one
// character): PATTERN=ACTION, e.g. "/version.json=status=500",
// "/pictures/*=stall". The first rule whose pattern matches a path applies.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace promo {

enum class FaultKind {
    Refuse,        ///< the connection ends before any body byte
    Stall,         ///< accepted and never answered (until the server stops)
    Slow,          ///< the right answer, one byte every 100 ms
    Status,        ///< this HTTP status with an error body
    Reset,         ///< the connection is cut in the middle of the body
    Truncate,      ///< Content-Length larger than the body sent
    Garbage,       ///< bytes that are not JSON (nor a picture)
    Oversize,      ///< a 20 MiB body
    WrongPicture,  ///< another picture than the one asked for
};

struct FaultRule {
    std::string pattern;
    FaultKind kind = FaultKind::Status;
    int status = 500;  ///< for Status
};

/// Parses PATTERN=ACTION; nullopt with `problem` set for a rule that is not one.
std::optional<FaultRule> ParseFaultRule(std::string_view text, std::string& problem);

/// "*" matches any run of characters, "?" one; everything else itself.
bool PathMatches(std::string_view pattern, std::string_view path);

/// The rule for a path, or nullptr.
const FaultRule* FindFault(const std::vector<FaultRule>& rules, std::string_view path);

}  // namespace promo
