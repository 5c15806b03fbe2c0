// The device's upload queue of analytics events: one JSON line per event,
// appended so that a crash can cost at most the line being written.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

/// An append-only file of lines. Each line reaches the file in one write, a
/// write that fails half-way is cut back off, and before the next append a
/// last line without its newline either gets one (a whole JSON object) or is
/// moved to <path>.corrupt-<n> with an error logged (a piece a crash left, or
/// anything else), so every line before the last is always whole. The file is opened for each append, so an uploader may take
/// it away between events. Not fsynced: it survives the process dying, not
/// the device losing power. Main thread only.
class EventQueueFile {
public:
    explicit EventQueueFile(std::filesystem::path path);

    /// Appends `line` and a newline; `line` must not hold a newline itself.
    /// False when it could not be written: the file is left as it was and the
    /// first failure of a run of failures is logged as an error (one line,
    /// naming the file and the reason); a later success ends the run.
    bool Append(std::string_view line);

    const std::filesystem::path& path() const { return path_; }

private:
    bool Write(std::string_view line, std::string& reason);
    bool SettleLastLine(int fd, bool& needsNewline, std::string& reason);
    void Fail(const std::string& reason);

    std::filesystem::path path_;
    bool failing_ = false;
};

}  // namespace platform
