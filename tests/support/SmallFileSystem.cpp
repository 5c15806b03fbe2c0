/*
 * Mounts a tmpfs over a temporary folder, or falls back to changing the folder's permissions when
 * mounting fails. The result of the mount, kept in mounted_, decides how every other method works.
 */
#include "support/SmallFileSystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace testing_support {
namespace {

constexpr const char* FILLER = ".filler";

}  // namespace

SmallFileSystem::SmallFileSystem(std::size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    mounted_ = mount("tmpfs", Path().c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
    // A folder left read-only could not be emptied by a user who is not root. The unmount comes
    // before dir_ removes the folder, and MNT_DETACH lets it succeed with files still open.
    SetReadOnly(false);
    if (mounted_) umount2(Path().c_str(), MNT_DETACH);
}

std::string SmallFileSystem::Limitation() const {
    if (mounted_) return {};
    if (geteuid() == 0) return "cannot mount a tmpfs here, and root ignores folder permissions";
    return "cannot mount a tmpfs here (not root), so no folder can be filled";
}

bool SmallFileSystem::SetReadOnly(bool readOnly) {
    if (mounted_) {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return mount("tmpfs", Path().c_str(), "tmpfs", flags, nullptr) == 0;
    }
    // Root writes despite the mode bits, so chmod would prove nothing.
    if (geteuid() == 0) return false;
    return chmod(Path().c_str(), readOnly ? 0555 : 0755) == 0;
}

bool SmallFileSystem::Fill() {
    if (!mounted_) return false;
    // O_APPEND makes a repeated Fill continue at the end of the filler.
    const int fd = open((Path() / FILLER).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::vector<char> block(4096, 'x');
    bool full = false;
    // Bounded: a tmpfs of this size takes at most a few thousand blocks.
    for (int i = 0; i < 1'000'000; ++i) {
        // Only ENOSPC counts as full; another error ends the loop with false. The default 256 KiB
        // is 64 such blocks.
        if (write(fd, block.data(), block.size()) < 0) {
            full = errno == ENOSPC;
            break;
        }
    }
    // Then the last partial block's bytes.
    for (int i = 0; i < 4096 && full; ++i)
        if (write(fd, block.data(), 1) < 0) break;
    close(fd);
    return full;
}

void SmallFileSystem::Unfill() { unlink((Path() / FILLER).c_str()); }

}  // namespace testing_support
