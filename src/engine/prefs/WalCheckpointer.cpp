#include "engine/prefs/WalCheckpointer.h"

#include <sqlite3.h>

namespace engine {

WalCheckpointer::WalCheckpointer(std::filesystem::path database) : database_(std::move(database)) {}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void WalCheckpointer::Committed(int logPages) {
    if (logPages >= CHECKPOINT_PAGES) Request();
}

void WalCheckpointer::Request() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        requested_ = true;
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

int WalCheckpointer::completed() const {
    std::lock_guard lock(mutex_);
    return completed_;
}

std::string WalCheckpointer::TakeFailure() {
    std::lock_guard lock(mutex_);
    std::string failure;
    failure.swap(failure_);
    return failure;
}

void WalCheckpointer::Run() {
    sqlite3* db = nullptr;
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return requested_ || stopping_; });
        if (stopping_) break;
        requested_ = false;
        lock.unlock();
        std::string failure;
        if (!db) {
            // Never creates the file: the store made it, and a store that moved it aside has stopped writing.
            const int rc = sqlite3_open_v2(database_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
            if (rc != SQLITE_OK) {
                failure = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
                sqlite3_close(db);
                db = nullptr;
            } else {
                // Closing this connection must not checkpoint again or touch the log's mode.
                sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                // A connection finds the log only once it has read the database.
                const int read = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
                if (read != SQLITE_OK) {
                    failure = sqlite3_errmsg(db);
                    sqlite3_close(db);
                    db = nullptr;
                }
            }
        }
        // Passive: copies what it can without waiting for or blocking the writer;
        // the writer starts the log afresh on its next commit once all was copied.
        int rc = SQLITE_OK;
        int logFrames = -1;
        if (db) rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, nullptr);
        if (db && rc == SQLITE_OK && logFrames < 0) failure = "the database is not in write-ahead-log mode";
        if (db && rc != SQLITE_OK && rc != SQLITE_BUSY) failure = sqlite3_errmsg(db);
        lock.lock();
        if (failure.empty()) ++completed_;
        else if (failure_.empty()) failure_ = failure;
    }
    lock.unlock();
    if (db) sqlite3_close(db);
}

}  // namespace engine
