// Appends go through one write() per line on an O_APPEND descriptor: a killed
// process leaves either the whole line or a prefix of it at the very end,
// never a hole in the middle, and the next append moves that prefix aside.
#include "platform/analytics/EventQueueFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Behaviour.h"
#include "engine/core/CorruptCopy.h"
#include "engine/core/FileDescriptor.h"

namespace platform {
namespace {

std::string ErrnoText() { return std::strerror(errno); }

// Where the last line begins when the file does not end in a newline; the
// file's size when it does (or is empty). -1 with the reason when the end
// cannot be read.
off_t UnfinishedLineStart(int fd, off_t size, std::string& reason) {
    constexpr off_t CHUNK = 4096;
    std::vector<char> buffer(CHUNK);
    off_t end = size;
    bool atEnd = true;
    while (end > 0) {
        const off_t begin = end > CHUNK ? end - CHUNK : 0;
        const auto length = static_cast<std::size_t>(end - begin);
        if (::pread(fd, buffer.data(), length, begin) != static_cast<ssize_t>(length)) {
            reason = "cannot read its end: " + ErrnoText();
            return -1;
        }
        if (atEnd && buffer[length - 1] == '\n') return size;
        atEnd = false;
        std::size_t i = length;
        while (i > 0 && buffer[i - 1] != '\n') --i;
        if (i > 0) return begin + static_cast<off_t>(i);
        end = begin;
    }
    return 0;
}

// Longer than any event line we write, by far; a last line beyond it is not
// read into memory to find out whether it is one.
constexpr off_t MAX_CHECKED_LINE_BYTES = 1 << 20;

// A whole event (a JSON object) that only lacks its newline was written by
// another hand, not torn: no strict prefix of an object is valid JSON.
bool IsWholeEvent(int fd, off_t begin, off_t end) {
    if (end - begin > MAX_CHECKED_LINE_BYTES) return false;
    std::string text(static_cast<std::size_t>(end - begin), '\0');
    if (::pread(fd, text.data(), text.size(), begin) != static_cast<ssize_t>(text.size())) return false;
    return text.front() == '{' && nlohmann::json::accept(text);
}

// Copies bytes [begin, end) of fd into a new file at target, never over one.
engine::CorruptCopyClaim CopyInto(int fd, off_t begin, off_t end, const std::filesystem::path& target,
                                  std::string& reason) {
    engine::FileDescriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (out.get() < 0) {
        if (errno == EEXIST) return engine::CorruptCopyClaim::Taken;
        reason = target.string() + ": " + ErrnoText();
        return engine::CorruptCopyClaim::Failed;
    }
    std::vector<char> buffer(64 * 1024);
    for (off_t at = begin; at < end;) {
        const auto want = static_cast<std::size_t>(std::min<off_t>(end - at, static_cast<off_t>(buffer.size())));
        const ssize_t got = ::pread(fd, buffer.data(), want, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || !engine::WriteFully(out.get(), buffer.data(), static_cast<std::size_t>(got))) {
            reason = target.string() + ": " + (got == 0 ? std::string("the queue shrank during the copy") : ErrnoText());
            (void)::unlink(target.c_str());
            return engine::CorruptCopyClaim::Failed;
        }
        at += got;
    }
    return engine::CorruptCopyClaim::Kept;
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

// The last line a crash or another writer left without its newline. A whole
// event keeps its place and gets its newline in front of the next record.
// Anything else is no event, and appending behind it would spoil the next
// line too: it is copied aside, never thrown away, and then cut off.
bool EventQueueFile::SettleLastLine(int fd, bool& needsNewline, std::string& reason) {
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size < 0) {
        reason = ErrnoText();
        return false;
    }
    const off_t start = UnfinishedLineStart(fd, size, reason);
    if (start < 0) return false;
    needsNewline = start < size && IsWholeEvent(fd, start, size);
    if (start == size || needsNewline) return true;

    std::filesystem::path keptAt;
    std::string copyReason;
    const auto copy = [&](const std::filesystem::path& target, std::string& why) {
        return CopyInto(fd, start, size, target, why);
    };
    if (!engine::KeepCorruptCopy(path_, copy, keptAt, copyReason)) {
        reason = "cannot copy an unfinished last line aside (" + copyReason + ")";
        return false;
    }
    if (::ftruncate(fd, start) != 0) {
        reason = "cannot cut off an unfinished last line, copied to " + keptAt.string() + ": " + ErrnoText();
        return false;
    }
    engine::Debug::LogError("Analytics queue " + path_.string() + ": an unfinished last line of " +
                            std::to_string(size - start) + " bytes, no event, was moved to " + keptAt.string());
    return true;
}

bool EventQueueFile::Write(std::string_view line, std::string& reason) {
    // O_NONBLOCK: something other than a file in its place must not hang the frame.
    engine::FileDescriptor fd(::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644));
    if (fd.get() < 0) {
        reason = ErrnoText();
        return false;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        return false;
    }
    bool needsNewline = false;
    if (!SettleLastLine(fd.get(), needsNewline, reason)) return false;

    std::string record;
    record.reserve(line.size() + 2);
    if (needsNewline) record.push_back('\n');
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
            // if even that fails, the next append moves it aside.
            if (before >= 0 && written > 0) (void)::ftruncate(fd.get(), before);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace platform
