// SQLite behind the stored preferences: the open and recovery rules, and the
// one-transaction flush. Memory is the truth between flushes; disk follows it.
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/WalCheckpointer.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

#include "engine/core/CorruptCopy.h"
#include "engine/core/Debug.h"

namespace engine {
namespace {

// Opening at start-up may ride out another process's short write. A flush
// runs at the end of a frame and never waits: a busy database is simply
// tried again at a later frame, with the changes still in memory.
constexpr int OPEN_BUSY_TIMEOUT_MS = 1000;
constexpr int FLUSH_BUSY_TIMEOUT_MS = 0;
// A database that could not be opened for writing is tried again by the
// first flush after it failed, then by every 2nd, 4th, ... up to every 64th
// (about a second of frames), so a read-only folder does not cost an open and
// a check on every frame. FlushNow (quit, pause) always tries.
constexpr int MAX_RETRY_INTERVAL = 64;

constexpr const char* SIDE_FILE_SUFFIXES[] = {"-wal", "-shm", "-journal"};
constexpr const char* KIND_INT = "int";
constexpr const char* KIND_FLOAT = "float";
constexpr const char* KIND_STRING = "string";

// The value column has no declared type on purpose: SQLite then keeps each
// value in the storage class it was bound with (integer, real, text).
constexpr const char* CREATE_TABLE_SQL =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID";

// Where opening failed decides what happens to the file: only bad content is
// moved aside; a file that is busy, unreachable or on a failing disk stays
// where it is, because it may be perfectly good.
bool IsContentError(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:     // a foreign "prefs" table, an unknown schema format
        case SQLITE_MISMATCH:
            return true;
        default:
            return false;
    }
}

// SQLite opens a file read-write, then read-only: on a read-only file system the
// error it keeps is the second try's (no such file, for a side file not made yet),
// which names the wrong cause.
// A connection whose open failed has no file name: the caller gives it.
int OpenErrorCause(sqlite3* db, int systemError, std::filesystem::path file) {
    if (const char* name = sqlite3_db_filename(db, "main"); name && *name) file = name;
    if (file.empty()) return systemError;
    struct statvfs info {};
    const std::filesystem::path folder = file.parent_path();
    if (statvfs(folder.empty() ? "." : folder.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0) return EROFS;
    return systemError;
}

std::string ErrorText(sqlite3* db, int rc, const std::filesystem::path& file = {}) {
    if (!db) return sqlite3_errstr(rc);
    std::string text = sqlite3_errmsg(db);
    // "unable to open database file" alone does not say why; the system does.
    const int code = rc & 0xff;
    int systemError = sqlite3_system_errno(db);
    if (code == SQLITE_CANTOPEN) systemError = OpenErrorCause(db, systemError, file);
    if (systemError != 0 && (code == SQLITE_CANTOPEN || code == SQLITE_IOERR || code == SQLITE_FULL))
        text += std::string(": ") + std::strerror(systemError);
    return text;
}

// Steps a statement that returns no rows and makes it ready for the next use.
int RunOnce(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// A rename that fails with EEXIST instead of replacing the target.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, int& error) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    error = errno;
    if (error != EINVAL && error != ENOSYS) return false;
    // Filesystems without RENAME_NOREPLACE: a hard link is just as exclusive.
    if (link(from.c_str(), to.c_str()) != 0) {
        error = errno;
        return false;
    }
    unlink(from.c_str());
    return true;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path result = path;
    result += std::string(suffix);
    return result;
}

// The SQLite URI of a local file: every byte outside the unreserved set is
// percent-encoded, so no folder name can add or change a query parameter.
std::string FileUri(const std::filesystem::path& path, std::string_view query) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : path.string()) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += HEX[c >> 4];
            uri += HEX[c & 15];
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

// Why what stands at a database file's name is no file to open: a pipe would
// hold whoever opens or reads it until somebody writes, and a folder or a
// device holds no database. Empty for a regular file, or for none at all.
std::string NotARegularFile(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return {};
    return file.filename().string() +
           (std::filesystem::is_directory(status) ? " is a folder" : " is not a regular file (a device, pipe or socket)");
}

std::uint32_t BigEndian32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

std::uint32_t LittleEndian32(const unsigned char* bytes) {
    return std::uint32_t{bytes[3]} << 24 | std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[1]} << 8 | bytes[0];
}

constexpr std::size_t LOG_HEADER_BYTES = 32;

// SQLite's own test of a log's header when it rebuilds its index (wal.c):
// the magic number, a page size it could have written, and the checksum of
// the first 24 bytes, read in the byte order the magic's last bit names.
bool IsReadableLogHeader(const unsigned char (&header)[LOG_HEADER_BYTES]) {
    constexpr std::uint32_t MAGIC = 0x377f0682;
    const std::uint32_t magic = BigEndian32(header);
    if ((magic & ~1u) != MAGIC) return false;
    const std::uint32_t pageSize = BigEndian32(header + 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return false;
    const auto word = (magic & 1) ? BigEndian32 : LittleEndian32;
    std::uint32_t s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < 24; i += 8) {
        s1 += word(header + i) + s2;
        s2 += word(header + i + 4) + s1;
    }
    return s1 == BigEndian32(header + 24) && s2 == BigEndian32(header + 28);
}

bool SameValue(const std::variant<std::int64_t, float, std::string>& a,
               const std::variant<std::int64_t, float, std::string>& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace

std::string_view PrefsKindName(PrefsKind kind) {
    switch (kind) {
        case PrefsKind::Int: return KIND_INT;
        case PrefsKind::Float: return KIND_FLOAT;
        case PrefsKind::String: return KIND_STRING;
    }
    return KIND_INT;
}

PrefsStore::PrefsStore(const std::filesystem::path& dataDir, OpenMode mode)
    : path_(dataDir / FILE_NAME), mode_(mode) {}

PrefsStore::PrefsStore(const std::filesystem::path& dataDir) : PrefsStore(dataDir, OpenMode::ReadWrite) {
    const std::string where = path_.string();
    std::string reason;
    if (!MakeFolder(reason)) {
        writeProblem_ = reason;
        Debug::LogError("Prefs data directory " + dataDir.string() + " cannot be created (" + reason +
                        "); changes are kept in memory and saved once it can be");
        return;
    }
    OpenResult result = Connect(Access::Write, OPEN_BUSY_TIMEOUT_MS, values_, reason);
    if (result == OpenResult::Unreadable) {
        CloseDatabase();
        std::filesystem::path movedTo;
        std::string moveReason;
        if (!MoveAside(movedTo, moveReason)) {
            // Writing would mean writing over the only copy of a damaged
            // profile, so this session stays in memory for good.
            reconnectable_ = false;
            writeProblem_ = reason;
            Debug::LogError("Prefs database " + where + " cannot be read (" + reason +
                            ") and could not be moved aside (" + moveReason +
                            "); preferences will not be saved this session");
            return;
        }
        std::error_code ec;
        const std::filesystem::path shown = std::filesystem::exists(std::filesystem::symlink_status(movedTo, ec))
                                                ? movedTo
                                                : WithSuffix(movedTo, "-wal");
        Debug::LogError("Prefs database " + where + " cannot be read (" + reason + "); moved aside to " +
                        shown.string() + ", starting with empty preferences");
        result = Connect(Access::Write, OPEN_BUSY_TIMEOUT_MS, values_, reason);
    }
    if (result == OpenResult::Ok) return;

    // The file may be perfectly good and merely not writable now (locked by
    // another process, a read-only folder, a full disk): the profile in it
    // is loaded all the same, and the changes wait in memory for a flush
    // that can write them.
    CloseDatabase();
    writeProblem_ = reason;
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) {
        Debug::LogError("Prefs database " + where + " cannot be created (" + reason +
                        "); changes are kept in memory and saved once it can be");
        return;
    }
    std::string readReason;
    const OpenResult loaded = LoadReadOnly(values_, readReason);
    if (loaded == OpenResult::Ok && logPassedOver_) {
        // What was read is older than the commits in the log: once the file
        // took writes again, this session's values would go over the newer ones.
        reconnectable_ = false;
        writeProblem_ = reason + "; read without the newer commits in its -wal file, which saving would write over";
        Debug::LogError("Prefs database " + where + " cannot be written (" + reason +
                        "); loaded read-only as last checkpointed, without the newer commits in its -wal file, "
                        "which saving would write over: preferences will not be saved this session");
    } else if (loaded == OpenResult::Ok) {
        Debug::LogError("Prefs database " + where + " cannot be written (" + reason +
                        "); loaded read-only, changes are kept in memory and saved once it can be written");
    } else {
        Debug::LogError("Prefs database " + where + " could not be opened (" + reason + "; reading: " + readReason +
                        "); changes are kept in memory and saved once it can be");
    }
}

std::unique_ptr<PrefsStore> PrefsStore::OpenReadOnly(const std::filesystem::path& dataDir) {
    std::unique_ptr<PrefsStore> store(new PrefsStore(dataDir, OpenMode::ReadOnly));
    std::string reason;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(store->path_, ec)) {
        Debug::LogError("Prefs database " + store->path_.string() + " does not exist");
        return nullptr;
    }
    if (store->LoadReadOnly(store->values_, reason) != OpenResult::Ok) {
        Debug::LogError("Prefs database " + store->path_.string() + " cannot be read (" + reason + ")");
        return nullptr;
    }
    return store;
}

PrefsStore::~PrefsStore() {
    if (mode_ == OpenMode::ReadWrite && IsDirty() && !FlushNow())
        Debug::LogError("Prefs changes not written to " + path_.string() + " are lost (" + writeProblem_ + ")");
    CloseDatabase();
}

bool PrefsStore::MakeFolder(std::string& reason) const {
    const std::filesystem::path folder = path_.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec && !std::filesystem::is_directory(folder, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    if (!ec) return true;
    reason = ec.message();
    return false;
}

PrefsStore::OpenResult PrefsStore::LoadReadOnly(Values& into, std::string& reason) {
    // Without a -wal beside it the main file holds every commit: it is read
    // as an immutable file, which takes no lock and creates no side file, so
    // a read-only folder can be read and a listing leaves no trace. With a
    // -wal it is read as SQLite reads it, commits in the log included; if that
    // is refused (another process holds it exclusively, a read-only folder
    // that lacks the -shm), the main file alone is still the last
    // checkpointed profile, far better than none.
    std::error_code ec;
    const bool hasLog = std::filesystem::file_size(WithSuffix(path_, "-wal"), ec) > 0 && !ec;
    OpenResult result = OpenResult::Unavailable;
    if (hasLog) {
        result = Connect(Access::Read, OPEN_BUSY_TIMEOUT_MS, into, reason);
        CloseDatabase();
        if (result != OpenResult::Unavailable) return result;
        Debug::LogWarning("Prefs database " + path_.string() + " read without its -wal file (" + reason + ")");
        logPassedOver_ = true;
    }
    result = Connect(Access::Snapshot, 0, into, reason);
    CloseDatabase();
    return result;
}

PrefsStore::OpenResult PrefsStore::CheckHeader(std::string& reason) const {
    // SQLite would report a foreign file only once it reads a page; checking
    // the header first gives a clear reason. A 0-byte file holds nothing to
    // lose, and SQLite initialises it as a new database, unless a -wal lies
    // beside it: SQLite would delete that unasked, and our own databases
    // never have one without a first page (switching to WAL writes it). A
    // -journal beside a 0-byte file backs up no page and is left to SQLite:
    // a start-up killed while creating the file leaves one.
    // Nothing of ours stands there to move aside, and nothing of it can be read.
    if (std::string problem = NotARegularFile(path_); !problem.empty()) {
        reason = std::move(problem);
        return OpenResult::Unavailable;
    }
    // A -wal without the file it belongs to is deleted just the same, and it
    // may hold every page of the profile: a leftover log, kept aside too.
    const auto leftoverLog = [this] {
        std::error_code walError;
        const auto walSize = std::filesystem::file_size(WithSuffix(path_, "-wal"), walError);
        return !walError && walSize > 0;
    };
    std::error_code ec;
    const auto size = std::filesystem::file_size(path_, ec);
    if (ec == std::errc::no_such_file_or_directory && leftoverLog()) {
        reason = "a leftover -wal file without its database";
        return OpenResult::Unreadable;
    }
    if (!ec && size == 0 && leftoverLog()) {
        reason = "empty database beside a leftover -wal file";
        return OpenResult::Unreadable;
    }
    if (!ec && size > 0) {
        static constexpr char MAGIC[] = "SQLite format 3";  // 16 bytes with its NUL
        char header[sizeof MAGIC] = {};
        std::ifstream file(path_, std::ios::binary);
        if (!file) {
            reason = std::string("cannot read the file: ") + std::strerror(errno);
            return OpenResult::Unavailable;
        }
        file.read(header, sizeof header);
        if (file.gcount() < static_cast<std::streamsize>(sizeof header) || size < 100) {
            reason = "file too short for a database";
            return OpenResult::Unreadable;
        }
        if (std::memcmp(header, MAGIC, sizeof MAGIC) != 0) {
            reason = "not an SQLite database";
            return OpenResult::Unreadable;
        }
    }
    return OpenResult::Ok;
}

PrefsStore::OpenResult PrefsStore::Connect(Access access, int busyTimeoutMs, Values& into, std::string& reason) {
    into.clear();
    if (const OpenResult header = CheckHeader(reason); header != OpenResult::Ok) return header;
    // A snapshot reads the main file alone; every other open reaches the side files too.
    if (access != Access::Snapshot) {
        for (const char* suffix : SIDE_FILE_SUFFIXES) {
            if (std::string problem = NotARegularFile(WithSuffix(path_, suffix)); !problem.empty()) {
                reason = std::move(problem);
                return OpenResult::Unavailable;
            }
        }
    }

    int rc = SQLITE_OK;
    if (access == Access::Write) {
        rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    } else {
        const std::string uri = FileUri(path_, access == Access::Snapshot ? "mode=ro&immutable=1" : "mode=ro");
        rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
    if (rc != SQLITE_OK) {
        reason = ErrorText(db_, rc, path_);
        return IsContentError(rc) ? OpenResult::Unreadable : OpenResult::Unavailable;
    }
    // Until the file has proved readable nothing may write to it, and closing
    // must not checkpoint a WAL into a database that is about to be moved aside.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, busyTimeoutMs);

    if (const OpenResult checked = CheckIntegrity(reason); checked != OpenResult::Ok) return checked;
    if (const OpenResult loaded = LoadRows(into, reason); loaded != OpenResult::Ok) return loaded;
    if (access != Access::Write) return OpenResult::Ok;

    if (const OpenResult log = KeepPassedOverLog(reason); log != OpenResult::Ok) return log;
    if (const OpenResult journal = ConfigureJournal(reason); journal != OpenResult::Ok) return journal;
    rc = sqlite3_exec(db_, CREATE_TABLE_SQL, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        reason = ErrorText(db_, rc);
        return IsContentError(rc) ? OpenResult::Unreadable : OpenResult::Unavailable;
    }
    if (!PrepareWrites(reason)) return OpenResult::Unavailable;
    // The log is checkpointed off the main thread, never inside a commit; the
    // hook replaces the database's own checkpoint every thousand pages.
    checkpointer_ = std::make_unique<WalCheckpointer>(path_);
    sqlite3_wal_hook(db_, &PrefsStore::LogCommitted, this);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(db_, FLUSH_BUSY_TIMEOUT_MS);
    return OpenResult::Ok;
}

PrefsStore::OpenResult PrefsStore::CheckIntegrity(std::string& reason) {
    // The full check, not quick_check: only it finds rows out of key order,
    // which let one key appear twice. The database holds a few hundred rows,
    // so the check costs well under a millisecond at start-up.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
    std::string firstProblem;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
            const std::string line = ColumnText(check, 0);
            if (line != "ok" && firstProblem.empty()) firstProblem = line;
        }
    }
    if (rc != SQLITE_DONE && rc != SQLITE_OK) reason = ErrorText(db_, rc);
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        return IsContentError(rc) ? OpenResult::Unreadable : OpenResult::Unavailable;
    if (!firstProblem.empty()) {
        reason = "integrity check: " + firstProblem;
        return OpenResult::Unreadable;
    }
    return OpenResult::Ok;
}

PrefsStore::OpenResult PrefsStore::KeepPassedOverLog(std::string& reason) const {
    // A log whose header SQLite cannot read is passed over whole, and the
    // writer's first commit starts a new log over it: every commit in it would
    // be gone without a word. Only the writer's open comes here, once the
    // database itself has proved readable; the log is copied, not moved, as
    // this connection already has it open.
    const std::filesystem::path log = WithSuffix(path_, "-wal");
    unsigned char header[LOG_HEADER_BYTES];
    std::ifstream file(log, std::ios::binary);
    // No log, or one shorter than a header: SQLite reads it as empty, and so it is.
    if (!file.read(reinterpret_cast<char*>(header), sizeof header) || IsReadableLogHeader(header)) return OpenResult::Ok;
    const auto copy = [&log](const std::filesystem::path& target, std::string& why) {
        std::error_code ec;
        if (std::filesystem::copy_file(log, target, std::filesystem::copy_options::none, ec)) return CorruptCopyClaim::Kept;
        if (ec == std::errc::file_exists) return CorruptCopyClaim::Taken;
        why = ec.message();
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
        return CorruptCopyClaim::Failed;
    };
    std::filesystem::path keptAt;
    std::string copyReason;
    if (!KeepCorruptCopy(log, copy, keptAt, copyReason)) {
        // Opened for writing, the log would be lost: the profile is read without it instead.
        reason = "its -wal file cannot be read and could not be copied aside (" + copyReason + ")";
        return OpenResult::Unavailable;
    }
    Debug::LogError("Prefs database " + path_.string() +
                    ": its -wal file has a header SQLite cannot read, so the changes in it are lost; copied to " +
                    keptAt.string() + ", the database is used as last checkpointed");
    return OpenResult::Ok;
}

PrefsStore::OpenResult PrefsStore::ConfigureJournal(std::string& reason) {
    // WAL with synchronous=NORMAL: a COMMIT has written the transaction into
    // the -wal file (the OS page cache) before it returns, so a killed process
    // cannot lose it and the next open replays it. Only a power cut or kernel
    // crash before the next checkpoint's fsync can drop the newest commits,
    // and the database stays consistent even then. FULL would fsync the WAL
    // on every commit, a stall of milliseconds on phone flash at the end of
    // every frame that changed a preference. Checkpoints are SQLite's own
    // (automatic, and on close).
    sqlite3_stmt* journal = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &journal, nullptr);
    std::string journalMode;
    if (rc == SQLITE_OK && (rc = sqlite3_step(journal)) == SQLITE_ROW) journalMode = ColumnText(journal, 0);
    if (rc != SQLITE_ROW) reason = ErrorText(db_, rc);
    sqlite3_finalize(journal);
    if (rc != SQLITE_ROW) return IsContentError(rc) ? OpenResult::Unreadable : OpenResult::Unavailable;
    if (journalMode != "wal") {
        reason = "write-ahead log unavailable (journal mode " + journalMode + ")";
        return OpenResult::Unavailable;
    }
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        reason = ErrorText(db_, rc);
        return IsContentError(rc) ? OpenResult::Unreadable : OpenResult::Unavailable;
    }
    return OpenResult::Ok;
}

PrefsStore::OpenResult PrefsStore::LoadRows(Values& into, std::string& reason) {
    // Asked of the schema as SQLite parsed it, not of sqlite_master's text
    // columns: a table stored as "Prefs", or with a type of "tabLe", is the
    // very one every statement here writes to, so it is the one to load.
    sqlite3_stmt* exists = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM pragma_table_info('prefs') LIMIT 1", -1, &exists, nullptr);
    bool hasTable = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(exists);
        hasTable = rc == SQLITE_ROW;
        if (rc == SQLITE_ROW) rc = SQLITE_DONE;
    }
    if (rc != SQLITE_DONE) reason = ErrorText(db_, rc);
    sqlite3_finalize(exists);
    if (rc != SQLITE_DONE) return IsContentError(rc) ? OpenResult::Unreadable : OpenResult::Unavailable;
    if (!hasTable) return OpenResult::Ok;

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
    // Every key once: a key met twice means the table's order is broken, and
    // whichever copy won, a flushed write could be the one lost.
    std::set<std::string, std::less<>> seen;
    std::string duplicate;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
            std::string key = ColumnText(select, 0);
            if (!seen.insert(key).second) {
                duplicate = key;
                break;
            }
            const std::string kind = ColumnText(select, 1);
            if (kind == KIND_INT) {
                into.insert_or_assign(std::move(key), Value(std::int64_t{sqlite3_column_int64(select, 2)}));
            } else if (kind == KIND_FLOAT) {
                // SQLite stores a NaN as NULL; nothing else writes NULL here.
                const float value = sqlite3_column_type(select, 2) == SQLITE_NULL
                                        ? std::numeric_limits<float>::quiet_NaN()
                                        : static_cast<float>(sqlite3_column_double(select, 2));
                into.insert_or_assign(std::move(key), Value(value));
            } else if (kind == KIND_STRING) {
                into.insert_or_assign(std::move(key), Value(ColumnText(select, 2)));
            } else {
                // Left on disk untouched: it is not ours to interpret or drop.
                Debug::LogWarning("Prefs key \"" + key + "\" has an unknown kind \"" + kind + "\"; ignored");
            }
        }
    }
    if (!duplicate.empty()) {
        sqlite3_finalize(select);
        into.clear();
        reason = "key \"" + duplicate + "\" is stored twice";
        return OpenResult::Unreadable;
    }
    if (rc != SQLITE_DONE) reason = ErrorText(db_, rc);
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        into.clear();
        return IsContentError(rc) ? OpenResult::Unreadable : OpenResult::Unavailable;
    }
    return OpenResult::Ok;
}

bool PrefsStore::Reconnect(bool now, std::string& reason) {
    reason = writeProblem_;
    if (!reconnectable_) return false;
    if (!now && ++flushesSinceRetry_ < retryInterval_) return false;
    flushesSinceRetry_ = 0;
    // Memory is the truth for this session: what the file holds now is only
    // checked, never loaded over the values in memory.
    Values onDisk;
    OpenResult result = MakeFolder(reason) ? Connect(Access::Write, FLUSH_BUSY_TIMEOUT_MS, onDisk, reason)
                                           : OpenResult::Unavailable;
    if (result != OpenResult::Ok) {
        CloseDatabase();
        writeProblem_ = reason;
        retryInterval_ = std::min(2 * retryInterval_, MAX_RETRY_INTERVAL);
        return false;
    }
    writeProblem_.clear();
    retryInterval_ = 1;
    return true;
}

bool PrefsStore::PrepareWrites(std::string& reason) {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_,
         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
    };
    for (const auto& [stmt, sql] : statements) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) {
            reason = ErrorText(db_, rc);
            return false;
        }
    }
    return true;
}

int PrefsStore::LogCommitted(void* store, sqlite3*, const char*, int logPages) {
    if (auto* self = static_cast<PrefsStore*>(store); self->checkpointer_) self->checkpointer_->Committed(logPages);
    return SQLITE_OK;
}

void PrefsStore::RequestCheckpoint() {
    if (checkpointer_) checkpointer_->Request();
}

int PrefsStore::CheckpointsCompleted() const { return checkpointer_ ? checkpointer_->completed() : 0; }

void PrefsStore::CloseDatabase() {
    // Its connection goes first, so that closing ours, the last one, checkpoints and removes the log.
    checkpointer_.reset();
    for (sqlite3_stmt** stmt : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool PrefsStore::MoveAside(std::filesystem::path& movedTo, std::string& reason) const {
    const auto move = [this](const std::filesystem::path& target, std::string& why) {
        std::error_code ec;
        bool taken = std::filesystem::exists(target, ec);
        for (const char* suffix : SIDE_FILE_SUFFIXES) taken = taken || std::filesystem::exists(WithSuffix(target, suffix), ec);
        if (taken) return CorruptCopyClaim::Taken;
        int error = 0;
        // Only a leftover -wal may stand there without its database; it goes alone.
        const bool hasFile = std::filesystem::exists(std::filesystem::symlink_status(path_, ec));
        if (hasFile && !RenameNoReplace(path_, target, error)) {
            if (error == EEXIST) return CorruptCopyClaim::Taken;
            why = std::strerror(error);
            return CorruptCopyClaim::Failed;
        }
        // A stale -wal or -journal left beside the fresh database would be
        // replayed into it, so the side files go with their database.
        for (const char* suffix : SIDE_FILE_SUFFIXES) {
            const auto side = WithSuffix(path_, suffix);
            if (!std::filesystem::exists(side, ec)) continue;
            if (!RenameNoReplace(side, WithSuffix(target, suffix), error)) {
                why = side.string() + ": " + std::strerror(error);
                return CorruptCopyClaim::Failed;
            }
        }
        return CorruptCopyClaim::Kept;
    };
    return KeepCorruptCopy(path_, move, movedTo, reason);
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* value = std::get_if<std::int64_t>(&it->second);
    if (!value) return defaultValue;
    // Another writer may have stored a wider integer; clamp rather than wrap.
    constexpr std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(*value < lo ? lo : (*value > hi ? hi : *value));
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* value = std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it != values_.end())
        if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
    return std::string(defaultValue);
}

void PrefsStore::SetInt(std::string_view key, int value) { Store(key, Value(std::int64_t{value})); }
void PrefsStore::SetFloat(std::string_view key, float value) { Store(key, Value(value)); }
void PrefsStore::SetString(std::string_view key, std::string_view value) { Store(key, Value(std::string(value))); }

void PrefsStore::Store(std::string_view key, Value value) {
    const std::string_view type = PrefsKindName(static_cast<PrefsKind>(value.index()));
    const std::string text = onChange ? TextOf(value) : std::string();
    const auto it = values_.find(key);
    // Writing what is already stored is not a change: no disk work for it.
    if (it == values_.end() || !SameValue(it->second, value)) {
        if (it == values_.end())
            values_.emplace(std::string(key), std::move(value));
        else
            it->second = std::move(value);
        dirtyKeys_.emplace(key);
    }
    Notify(key, type, text);
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::DeleteKey(std::string_view key) {
    if (const auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        dirtyKeys_.emplace(key);
    }
    Notify(key, "delete", "");
}

void PrefsStore::DeleteAll() {
    std::vector<std::string> removed;
    removed.reserve(values_.size());
    for (const auto& [key, value] : values_) removed.push_back(key);
    values_.clear();
    dirtyKeys_.clear();
    // Always cleared on disk too: rows of an unknown kind were never loaded
    // but are stored preferences all the same.
    clearPending_ = true;
    for (const auto& key : removed) Notify(key, "delete", "");
}

bool PrefsStore::IsDirty() const { return clearPending_ || !dirtyKeys_.empty(); }

bool PrefsStore::Flush() { return Commit(false); }

bool PrefsStore::FlushNow() { return Commit(true); }

bool PrefsStore::Commit(bool retryNow) {
    if (!IsDirty()) return true;
    if (mode_ == OpenMode::ReadOnly) {
        ReportFlushFailure("the store is open read-only");
        return false;
    }
    if (!db_) {
        std::string reason;
        if (!Reconnect(retryNow, reason)) {
            ReportFlushFailure(reason);
            return false;
        }
    }

    int rc = RunOnce(begin_);
    bool ok = rc == SQLITE_DONE;
    if (ok && clearPending_) ok = (rc = RunOnce(deleteAll_)) == SQLITE_DONE;
    for (auto key = dirtyKeys_.begin(); ok && key != dirtyKeys_.end(); ++key) {
        const auto it = values_.find(*key);
        if (it == values_.end()) {
            BindText(delete_, 1, *key);
            ok = (rc = RunOnce(delete_)) == SQLITE_DONE;
            continue;
        }
        BindText(upsert_, 1, *key);
        BindText(upsert_, 2, PrefsKindName(static_cast<PrefsKind>(it->second.index())));
        if (const auto* i = std::get_if<std::int64_t>(&it->second)) {
            sqlite3_bind_int64(upsert_, 3, *i);
        } else if (const auto* f = std::get_if<float>(&it->second)) {
            sqlite3_bind_double(upsert_, 3, *f);
        } else {
            BindText(upsert_, 3, std::get<std::string>(it->second));
        }
        ok = (rc = RunOnce(upsert_)) == SQLITE_DONE;
    }
    if (ok) ok = (rc = RunOnce(commit_)) == SQLITE_DONE;
    if (!ok) {
        const std::string reason = ErrorText(db_, rc);
        if (!sqlite3_get_autocommit(db_)) RunOnce(rollback_);
        writeProblem_ = reason;
        ReportFlushFailure(reason);
        return false;
    }
    writeProblem_.clear();
    dirtyKeys_.clear();
    clearPending_ = false;
    if (checkpointer_)
        if (const std::string failure = checkpointer_->TakeFailure(); !failure.empty())
            Debug::LogWarning("Prefs checkpoint of " + path_.string() + " failed (" + failure + ")");
    if (flushFailing_) {
        flushFailing_ = false;
        Debug::Log("Prefs flush to " + path_.string() + " succeeded again");
    }
    return true;
}

void PrefsStore::ReportFlushFailure(const std::string& reason) {
    // A flush runs every frame that changes something; one line per run of
    // failures says it all without flooding the log.
    if (flushFailing_) return;
    flushFailing_ = true;
    Debug::LogError("Prefs flush to " + path_.string() + " failed (" + reason +
                    "); changes are kept for the next flush");
}

std::vector<PrefsEntry> PrefsStore::Entries() const {
    std::vector<PrefsEntry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_)
        entries.push_back({key, static_cast<PrefsKind>(value.index()), TextOf(value)});
    return entries;
}

void PrefsStore::Notify(std::string_view key, std::string_view type, std::string_view value) {
    if (onChange) onChange(PrefsChange{std::string(key), std::string(type), std::string(value)});
}

std::string PrefsStore::TextOf(const Value& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *f);
        return std::string(buffer, result.ptr);
    }
    return std::get<std::string>(value);
}

}  // namespace engine
