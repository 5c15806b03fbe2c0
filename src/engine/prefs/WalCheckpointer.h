// Moves the prefs database's write-ahead log into the database file on a
// thread and a connection of its own. A checkpoint syncs the database file,
// which stalls for milliseconds on phone flash; done inside a commit (as the
// database would by itself every thousand pages) that stall lands in the
// frame that flushed. Commits stay durable without it: a killed process's
// log is replayed on the next open.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

class WalCheckpointer {
public:
    /// The log size, in pages, from which a commit asks for a checkpoint.
    static constexpr int CHECKPOINT_PAGES = 1000;

    explicit WalCheckpointer(std::filesystem::path database);
    /// Waits for a running checkpoint and closes its connection.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    /// Called after a commit with the log's size: from CHECKPOINT_PAGES on, a
    /// checkpoint is asked for. Never waits for one.
    void Committed(int logPages);
    /// Asks for a checkpoint whatever the log's size (the game is going to the background).
    void Request();
    /// Checkpoints finished so far.
    int completed() const;
    /// The first failure since the last call, or empty; for the owner to log on its own thread.
    std::string TakeFailure();

private:
    void Run();

    const std::filesystem::path database_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool stopping_ = false;
    int completed_ = 0;
    std::string failure_;
    std::thread thread_;  // started on the first request
};

}  // namespace engine
