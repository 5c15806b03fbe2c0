// The engine's stored preferences: typed values under text keys, kept in
// memory and committed to <data dir>/prefs.sqlite in one transaction per flush.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class WalCheckpointer;

/// The three kinds of stored value.
enum class PrefsKind { Int, Float, String };

/// The kind's name as the trace and the listing tool write it: "int", "float", "string".
std::string_view PrefsKindName(PrefsKind kind);

/// One change as the observer sees it; `type` is "int", "float", "string" or "delete".
struct PrefsChange {
    std::string key;
    std::string type;
    std::string value;  ///< the value as stored, in text form; empty for "delete"
};

/// One stored value, for listings.
struct PrefsEntry {
    std::string key;
    PrefsKind kind;
    std::string value;  ///< text form, as in PrefsChange
};

/// Preferences of one data directory. Main thread only; not copyable.
///
/// Reads and writes work on memory; Flush() commits everything changed since
/// the last flush in one transaction, and never waits for a lock. A database
/// whose content cannot be read (including a key stored twice) is moved aside
/// to prefs.sqlite.corrupt-<n> and the store starts empty (so is a -wal left
/// beside an empty database or without one, which SQLite would delete; a -wal whose header
/// SQLite cannot read is copied to prefs.sqlite-wal.corrupt-<n> before the
/// log is written over); a database that
/// merely cannot be written (locked, read-only folder, full disk) is left
/// alone, loaded read-only, and every later flush tries to write again.
class PrefsStore {
public:
    /// Opens or creates <dataDir>/prefs.sqlite, creating dataDir if needed.
    explicit PrefsStore(const std::filesystem::path& dataDir);
    /// Opens an existing store for reading only: never creates, moves or writes
    /// a database; logs an error and returns nullptr when it cannot be read.
    static std::unique_ptr<PrefsStore> OpenReadOnly(const std::filesystem::path& dataDir);
    /// Flushes what is still dirty, then closes the database.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// The value under key, or defaultValue when absent or of another kind.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// The value under key, or defaultValue when absent or of another kind.
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    /// The value under key, or defaultValue when absent or of another kind.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    /// Stores an integer (kept as 64 bits) under key, replacing any kind.
    void SetInt(std::string_view key, int value);
    /// Stores a float under key, replacing any kind.
    void SetFloat(std::string_view key, float value);
    /// Stores a text under key, replacing any kind.
    void SetString(std::string_view key, std::string_view value);

    /// True if key holds a value of any kind.
    bool HasKey(std::string_view key) const;
    /// Removes key; reported to onChange even when it was absent.
    void DeleteKey(std::string_view key);
    /// Removes every key; onChange sees one "delete" per removed key, in key order.
    void DeleteAll();

    /// Commits every change since the last successful flush in one transaction.
    /// Touches no file when nothing changed, and never waits for a lock. On
    /// failure logs an error, keeps the changes for the next flush and returns
    /// false. A database that could not be opened for writing is tried again
    /// by the next flush, then at growing intervals (up to every 64th flush).
    bool Flush();
    /// Flush, trying a database that could not be opened for writing at once:
    /// for quitting and pausing, after which there may be no later flush.
    bool FlushNow();
    /// True while some change has not been committed.
    bool IsDirty() const;
    /// Asks for the write-ahead log to be moved into the database file off
    /// the main thread (the game goes to the background); never waits for it.
    void RequestCheckpoint();
    /// Checkpoints finished off the main thread so far (commits ask for one
    /// once the log has grown to WalCheckpointer::CHECKPOINT_PAGES).
    int CheckpointsCompleted() const;

    /// Every stored value, sorted by key.
    std::vector<PrefsEntry> Entries() const;
    /// True while the store's database is open for writing (false: changes wait in memory).
    bool IsPersistent() const { return db_ != nullptr; }
    /// Why the last open or flush could not write; empty after one that could.
    const std::string& WriteProblem() const { return writeProblem_; }
    /// <dataDir>/prefs.sqlite.
    const std::filesystem::path& DatabasePath() const { return path_; }

    /// Called after every Set*, DeleteKey and DeleteAll (see DeleteAll). Must not destroy the store.
    std::function<void(const PrefsChange&)> onChange;

    /// The file name inside the data directory.
    static constexpr const char* FILE_NAME = "prefs.sqlite";

private:
    using Value = std::variant<std::int64_t, float, std::string>;  // alternatives in PrefsKind's order
    using Values = std::map<std::string, Value, std::less<>>;
    enum class OpenMode { ReadWrite, ReadOnly };
    enum class OpenResult { Ok, Unreadable, Unavailable };
    /// How a connection reaches the file.
    enum class Access {
        Write,     ///< read-write, creating the file: the store's own connection
        Read,      ///< read-only, with locks, reading the -wal too
        Snapshot,  ///< immutable: no lock, no side file, the main file alone
    };

    PrefsStore(const std::filesystem::path& dataDir, OpenMode mode);
    bool MakeFolder(std::string& reason) const;
    OpenResult Connect(Access access, int busyTimeoutMs, Values& into, std::string& reason);
    OpenResult LoadReadOnly(Values& into, std::string& reason);
    bool Commit(bool retryNow);
    bool Reconnect(bool now, std::string& reason);
    OpenResult CheckHeader(std::string& reason) const;
    OpenResult CheckIntegrity(std::string& reason);
    OpenResult KeepPassedOverLog(std::string& reason) const;
    OpenResult ConfigureJournal(std::string& reason);
    OpenResult LoadRows(Values& into, std::string& reason);
    bool PrepareWrites(std::string& reason);
    void CloseDatabase();
    bool MoveAside(std::filesystem::path& movedTo, std::string& reason) const;
    void Store(std::string_view key, Value value);
    void Notify(std::string_view key, std::string_view type, std::string_view value);
    void ReportFlushFailure(const std::string& reason);
    /// The database's hook after each commit, with the log's size in pages.
    static int LogCommitted(void* store, sqlite3* db, const char* name, int logPages);
    static std::string TextOf(const Value& value);

    std::filesystem::path path_;
    OpenMode mode_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;

    Values values_;
    std::set<std::string, std::less<>> dirtyKeys_;  // set or deleted since the last flush
    bool clearPending_ = false;                      // DeleteAll since the last flush
    bool flushFailing_ = false;                      // logs once per run of failures
    bool reconnectable_ = true;                      // false: a file that must not be written over (damaged, or newer than memory)
    bool logPassedOver_ = false;                     // read as last checkpointed: the -wal could not be read
    int retryInterval_ = 1;                          // flushes between attempts to open for writing
    int flushesSinceRetry_ = 0;
    std::string writeProblem_;
    std::unique_ptr<WalCheckpointer> checkpointer_;   // while open for writing
};

}  // namespace engine
