#include "engine/app/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

std::optional<DataFolderLock> DataFolderLock::Take(const std::filesystem::path& folder, std::string& problem) {
    // O_CLOEXEC: a link opener started by the game must not keep the folder held after it ends.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return DataFolderLock(-1);
    int result = 0;
    while ((result = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result == 0) return DataFolderLock(fd);
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK) return DataFolderLock(-1);
    problem = "data folder " + folder.string() + " is in use by another run of the game";
    return std::nullopt;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
