// One running game to a data folder. Two sessions on one profile would each
// write their own cash and unlocks over the other's, key by key, and both
// would end as if all was well; so the folder is held for the whole session
// and a second one is refused.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// An advisory lock on the folder itself (flock on the folder, so no file is
/// made and a read-only folder can be held too), released when this ends or
/// the process does, however it ends. Not copyable.
class DataFolderLock {
public:
    /// Holds `folder` for this process; nullopt with `problem` set while another
    /// process holds it. A folder that cannot be opened or locked at all (no read
    /// permission, a file system without locks) is held by nobody and not refused:
    /// the lock only guards against a second session, and the session reports
    /// whatever else keeps it from the folder itself.
    static std::optional<DataFolderLock> Take(const std::filesystem::path& folder, std::string& problem);

    DataFolderLock(DataFolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    DataFolderLock& operator=(DataFolderLock&&) = delete;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine
