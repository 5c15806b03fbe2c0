// Runs the built outpost program as a child process and collects what it
// wrote and how it ended, as a person at a shell would see it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace outpost_tests {

struct ToolRun {
    int status = -1;  ///< exit status; -1 when it did not exit normally
    bool timedOut = false;
    std::string out;
    std::string err;
};

/// What a run has besides its arguments.
struct RunHow {
    /// Shell redirections of the program's streams, as a person would type them ("> /dev/full", "<&-", "< /tmp");
    /// a stream sent elsewhere is not captured.
    std::string redirections;
    /// Killed after this long: a run that never ends fails its test rather than the whole suite's time.
    std::chrono::milliseconds limit = std::chrono::minutes(4);
    /// Shell commands run before the program, in the shell that becomes it ("ulimit -f 1").
    std::string setup{};
};

/// Runs `outpost` with the arguments; the working directory and standard input are inherited.
ToolRun RunTool(const std::vector<std::string>& arguments, const RunHow& how = {});
/// The same with another program (an installed copy, for one); argument 0 is the program's path.
ToolRun RunProgram(const std::string& program, const std::vector<std::string>& arguments, const RunHow& how = {});

}  // namespace outpost_tests
