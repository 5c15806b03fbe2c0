#include "RunTool.h"

#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace outpost_tests {
namespace {

// True with the child's wait status once it ended; false when the deadline came first (it is then killed and reaped).
bool WaitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, int& wstatus) {
    for (;;) {
        const pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) return true;
        if (done < 0 && errno != EINTR) {
            wstatus = -1;  // no status to read: not an exit
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    return false;
}

}  // namespace

ToolRun RunTool(const std::vector<std::string>& arguments, const RunHow& how) {
    return RunProgram(OUTPOST_BINARY_DIR "/apps/outpost/outpost", arguments, how);
}

ToolRun RunProgram(const std::string& program, const std::vector<std::string>& arguments, const RunHow& how) {
    if (!how.redirections.empty()) {
        // The shell applies them as a person's shell does and then becomes the program.
        std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" " + how.redirections, program};
        shell.insert(shell.end(), arguments.begin(), arguments.end());
        return RunProgram("/bin/sh", shell, {{}, how.limit});
    }
    testing_support::TempDir dir;
    const std::filesystem::path outPath = dir.Path() / "out";
    const std::filesystem::path errPath = dir.Path() / "err";
    ToolRun run;
    const auto deadline = std::chrono::steady_clock::now() + how.limit;
    const pid_t pid = testing_support::SpawnChild(program, arguments, outPath, errPath);
    if (pid < 0) {
        run.err = "cannot start " + program;
        return run;
    }
    int wstatus = 0;
    run.timedOut = !WaitUntil(pid, deadline, wstatus);
    if (!run.timedOut && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    run.out = testing_support::ReadWholeFile(outPath);
    run.err = testing_support::ReadWholeFile(errPath);
    return run;
}

}  // namespace outpost_tests
