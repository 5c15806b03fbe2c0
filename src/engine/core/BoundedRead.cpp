/*
 * Reads a file or an open descriptor whole into a BoundedText, or reports why it could not.
 * ReadRegularFile opens the path, rejects by type and size, then hands the descriptor to
 * ReadToEnd, which enforces the limit again as the bytes arrive. Failures travel in the result's
 * problem and error fields, and Describe turns them into words.
 */
#include "engine/core/BoundedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/FileDescriptor.h"

namespace engine {

std::string BoundedText::Describe(std::size_t limit) const {
    switch (problem) {
        case Problem::None: return {};
        case Problem::CannotOpen: return std::string("cannot be opened: ") + std::strerror(error);
        case Problem::Folder: return "is a folder, not a file";
        case Problem::NotRegular: return "is not a regular file (a device, pipe or socket)";
        case Problem::TooLarge: return "is larger than " + std::to_string(limit) + " bytes";
        case Problem::CannotRead: return std::string("cannot be read: ") + std::strerror(error);
    }
    return {};
}

BoundedText ReadToEnd(int fd, std::size_t limit) {
    BoundedText read;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before it delivered anything, so the same read is tried
        // again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            read.problem = BoundedText::Problem::CannotRead;
            read.error = errno;
            return read;
        }
        // Zero bytes means the end of the input, the only successful way out of the loop.
        if (got == 0) return read;
        // A file may have grown since it was measured, and a pipe is never measured.
        if (static_cast<std::size_t>(got) > limit - read.text.size()) {
            // The chunk that would cross the limit is not appended, so text never exceeds the
            // limit and the subtraction above cannot wrap. With a limit of 100 and 80 bytes held,
            // a read of 21 ends here, while 20 still fits.
            read.problem = BoundedText::Problem::TooLarge;
            return read;
        }
        read.text.append(buffer, static_cast<std::size_t>(got));
    }
}

BoundedText ReadRegularFile(const std::filesystem::path& path, std::size_t limit) {
    BoundedText read;
    auto fail = [&read](BoundedText::Problem problem, int error = 0) {
        read.problem = problem;
        read.error = error;
        return read;
    };
    // Non-blocking, so that opening a FIFO with no writer returns at once.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) return fail(BoundedText::Problem::CannotOpen, errno);
    struct stat info {};
    // Asking the descriptor rather than the path makes the checks apply to the very file that is
    // then read.
    if (::fstat(file.get(), &info) != 0) return fail(BoundedText::Problem::CannotRead, errno);
    if (S_ISDIR(info.st_mode)) return fail(BoundedText::Problem::Folder);
    if (!S_ISREG(info.st_mode)) return fail(BoundedText::Problem::NotRegular);
    if (static_cast<unsigned long long>(info.st_size) > limit) return fail(BoundedText::Problem::TooLarge);
    return ReadToEnd(file.get(), limit);
}

}  // namespace engine
