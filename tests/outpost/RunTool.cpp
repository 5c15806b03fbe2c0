#include "RunTool.h"

#include <sys/wait.h>

#include <cerrno>

#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace outpost_tests {

ToolRun RunTool(const std::vector<std::string>& arguments) {
    return RunProgram(OUTPOST_BINARY_DIR "/apps/outpost/outpost", arguments);
}

ToolRun RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    testing_support::TempDir dir;
    const std::filesystem::path outPath = dir.Path() / "out";
    const std::filesystem::path errPath = dir.Path() / "err";
    ToolRun run;
    const pid_t pid = testing_support::SpawnChild(program, arguments, outPath, errPath);
    if (pid < 0) {
        run.err = "cannot start " + program;
        return run;
    }
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    run.out = testing_support::ReadWholeFile(outPath);
    run.err = testing_support::ReadWholeFile(errPath);
    return run;
}

}  // namespace outpost_tests
