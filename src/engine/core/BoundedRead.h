// Files and streams read whole, up to a limit: a partial read would hand on
// something else, and a device or a pipe that never ends (/dev/zero) must not
// fill the memory, nor a FIFO with no writer hold the game at its open. Each
// caller words what went wrong in its own terms.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

struct BoundedText {
    enum class Problem {
        None,        ///< `text` is all of it
        CannotOpen,  ///< `error` says why (ENOENT: there is nothing by that name)
        Folder,
        NotRegular,  ///< a device, pipe or socket
        TooLarge,    ///< more than the limit, before or while it was read
        CannotRead,  ///< `error` says why
    };
    std::string text;
    Problem problem = Problem::None;
    int error = 0;

    bool ok() const { return problem == Problem::None; }
    /// What follows the source's name in a message: "is a folder, not a file", "cannot be read: ...".
    std::string Describe(std::size_t limit) const;
};

/// The regular file at `path`, whole, when it holds at most `limit` bytes.
BoundedText ReadRegularFile(const std::filesystem::path& path, std::size_t limit);
/// What the open descriptor gives until its end (standard input, a pipe), at most `limit` bytes.
BoundedText ReadToEnd(int fd, std::size_t limit);

}  // namespace engine
