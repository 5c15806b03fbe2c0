// Runs the built outpost program as a child process and collects what it
// wrote and how it ended, as a person at a shell would see it.
#pragma once

#include <string>
#include <vector>

namespace outpost_tests {

struct ToolRun {
    int status = -1;  ///< exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

/// Runs `outpost` with the arguments; the working directory is inherited.
ToolRun RunTool(const std::vector<std::string>& arguments);
/// The same with another program (an installed copy, for one); argument 0 is the program's path.
ToolRun RunProgram(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace outpost_tests
