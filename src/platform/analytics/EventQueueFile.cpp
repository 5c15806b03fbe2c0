// Appends go through one write() per line on an O_APPEND descriptor: a killed
// process leaves either the whole line or a prefix of it at the very end,
// never a hole in the middle, and that prefix is cut off on the next open.
#include "platform/analytics/EventQueueFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/Behaviour.h"

namespace platform {
namespace {

std::string ErrnoText() { return std::strerror(errno); }

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A file that does not end in a newline was cut off while its last line was
// being written; that fragment is no event, and appending behind it would
// spoil the next line too. Returns the bytes dropped, or -1 with the reason.
off_t DropUnfinishedLine(int fd, std::string& reason) {
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size < 0) {
        reason = ErrnoText();
        return -1;
    }
    constexpr off_t CHUNK = 4096;
    std::vector<char> buffer(CHUNK);
    off_t end = size;
    off_t keep = 0;  // length of the whole lines
    bool atEnd = true;
    while (end > 0) {
        const off_t begin = end > CHUNK ? end - CHUNK : 0;
        const auto length = static_cast<std::size_t>(end - begin);
        if (::pread(fd, buffer.data(), length, begin) != static_cast<ssize_t>(length)) {
            reason = "cannot read its end: " + ErrnoText();
            return -1;
        }
        if (atEnd && buffer[length - 1] == '\n') return 0;
        atEnd = false;
        std::size_t i = length;
        while (i > 0 && buffer[i - 1] != '\n') --i;
        if (i > 0) {
            keep = begin + static_cast<off_t>(i);
            break;
        }
        end = begin;
    }
    if (size == 0) return 0;
    if (::ftruncate(fd, keep) != 0) {
        reason = "cannot cut off an unfinished line: " + ErrnoText();
        return -1;
    }
    return size - keep;
}

}  // namespace

EventQueueFile::EventQueueFile(std::filesystem::path path) : path_(std::move(path)) {}

void EventQueueFile::Fail(const std::string& reason) {
    if (!failing_) engine::Debug::LogError("Analytics queue " + path_.string() + " cannot be written: " + reason);
    failing_ = true;
}

bool EventQueueFile::Append(std::string_view line) {
    std::string reason;
    if (!Write(line, reason)) {
        Fail(reason);
        return false;
    }
    failing_ = false;
    return true;
}

bool EventQueueFile::Write(std::string_view line, std::string& reason) {
    // O_NONBLOCK: something other than a file in its place must not hang the frame.
    Descriptor fd(::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644));
    if (fd.get() < 0) {
        reason = ErrnoText();
        return false;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        return false;
    }
    const off_t dropped = DropUnfinishedLine(fd.get(), reason);
    if (dropped < 0) return false;
    if (dropped > 0)
        engine::Debug::LogWarning("Analytics queue " + path_.string() + ": dropped an unfinished last line of " +
                                  std::to_string(dropped) + " bytes");

    std::string record;
    record.reserve(line.size() + 1);
    record.append(line);
    record.push_back('\n');
    const off_t before = ::lseek(fd.get(), 0, SEEK_END);
    std::size_t written = 0;
    while (written < record.size()) {
        const ssize_t n = ::write(fd.get(), record.data() + written, record.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            reason = n < 0 ? ErrnoText() : "nothing written";
            // Take the partial line back off so the next append starts clean;
            // if even that fails, the next append drops it.
            if (before >= 0 && written > 0) (void)::ftruncate(fd.get(), before);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace platform
