// The catalogue database as its hosted REST interface answers: a subtree by
// path, and the query subset the game and its tools use (orderBy with
// equalTo, startAt, endAt, limitToFirst, limitToLast; print=pretty), with
// that interface's error answers. The files are read again when they change.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace promo {

struct RestAnswer {
    int status = 200;
    std::string body;  ///< JSON text (or empty for print=silent)
};

class Database {
public:
    /// The folder holds database.json (the whole tree) and rules.json (the indexes).
    explicit Database(std::filesystem::path dataDir);

    /// The most either file may hold: what the game takes in one answer (its web settings'
    /// body limit), so a larger tree could never be fetched whole anyway.
    static constexpr std::size_t MAX_FILE_BYTES = 8 * 1024 * 1024;
    /// The deepest either file may nest: as deep as the game reads any document it is sent.
    static constexpr int MAX_DEPTH = 64;

    /// The answer to GET <path>.json?<query>: `path` without ".json" ("/", "/crossPromos", ...).
    RestAnswer Get(std::string_view path, const std::multimap<std::string, std::string>& query);

    /// Why the files cannot be served as they are now ("database.json is not JSON"), which every
    /// answer then names as a 500; empty when they can.
    std::string Problem();

    /// Text values may hold "{{server}}", answered as this address (no final slash), so one
    /// sample catalogue serves its pictures from whatever port the server got.
    void SetServerAddress(std::string address) { serverAddress_ = std::move(address); }

private:
    struct Snapshot {
        nlohmann::ordered_json tree;
        nlohmann::ordered_json rules;
        std::string problem;  ///< why the files could not be read; answered as an error
    };
    struct FileStamp {
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool exists = false;
        bool operator==(const FileStamp&) const = default;
    };

    void ReloadIfChanged();
    FileStamp Stamp(const std::filesystem::path& path) const;

    std::filesystem::path dir_;
    std::string serverAddress_;
    std::mutex mutex_;
    Snapshot snapshot_;
    FileStamp treeStamp_, rulesStamp_;
    bool loaded_ = false;
};

}  // namespace promo
