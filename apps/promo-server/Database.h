// The catalogue database as its hosted REST interface answers: a subtree by
// path (array members by their index), and the query subset the game and its
// tools use (orderBy a child path, $key or $value, with equalTo, startAt,
// endAt, limitToFirst, limitToLast; shallow; print=pretty or silent), with
// that interface's error answers. The files are read again when they change;
// until then each answer is kept as written, so a repeated request is a lookup.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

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
    /// The same answer as kept for the files as they are now: the text is shared, not copied.
    std::shared_ptr<const RestAnswer> Answer(std::string_view path, const std::multimap<std::string, std::string>& query);

    /// Why the files cannot be served as they are now ("database.json is not JSON"), which every
    /// answer then names as a 500; empty when they can.
    std::string Problem();

    /// Text values may hold "{{server}}", answered as this address (no final slash), so one
    /// sample catalogue serves its pictures from whatever port the server got.
    void SetServerAddress(std::string address);

    /// How many answers are kept at most, and how many bytes of them: a client asking ever new
    /// queries empties the store rather than growing it without end.
    static constexpr std::size_t MAX_KEPT_ANSWERS = 4096;
    static constexpr std::size_t MAX_KEPT_BYTES = 64u * 1024 * 1024;

private:
    struct Snapshot {
        nlohmann::ordered_json tree;
        nlohmann::ordered_json rules;
        std::string problem;  ///< why the files could not be read; answered as an error
    };
    // One stat a file: a file replaced by a rename, or rewritten within the clock's grain with
    // another size, reads as changed.
    struct FileStamp {
        std::timespec modified{}, changed{};
        off_t size = 0;
        ino_t inode = 0;
        dev_t device = 0;
        bool exists = false;
        bool operator==(const FileStamp& other) const;
    };

    void ReloadIfChanged();
    RestAnswer Compute(std::string_view path, const std::multimap<std::string, std::string>& query) const;
    static FileStamp Stamp(const std::filesystem::path& path);

    std::filesystem::path dir_;
    std::string serverAddress_;
    std::mutex mutex_;
    Snapshot snapshot_;
    FileStamp treeStamp_, rulesStamp_;
    bool loaded_ = false;
    std::unordered_map<std::string, std::shared_ptr<const RestAnswer>> answers_;
    std::size_t keptBytes_ = 0;
};

}  // namespace promo
