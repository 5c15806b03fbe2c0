/*
 * Runs a program as a child process, catches its two output streams in temporary files and returns
 * them with the exit status. RunTool only fills in the path of the outpost binary; RunProgram does
 * the work, going once through /bin/sh if setup or redirections are asked for.
 */
#include "RunTool.h"

#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace outpost_tests {
ToolRun RunTool(const std::vector<std::string>& arguments, const RunHow& how) {
    return RunProgram(OUTPOST_BINARY_DIR "/apps/outpost/outpost", arguments, how);
}

ToolRun RunProgram(const std::string& program, const std::vector<std::string>& arguments, const RunHow& how) {
    if (!how.setup.empty() || !how.redirections.empty()) {
        // The shell sets up and applies them as a person's shell does, and then becomes the program.
        std::vector<std::string> shell = {"-c", how.setup + (how.setup.empty() ? "" : "; ") + "exec \"$0\" \"$@\" " + how.redirections,
                                          program};
        shell.insert(shell.end(), arguments.begin(), arguments.end());
        // Setup and redirections are empty this time, which ends the recursion. exec keeps the
        // process id, so a timeout kills the program itself.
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
    run.timedOut = !testing_support::WaitForChildUntil(pid, deadline, wstatus);
    if (run.timedOut) testing_support::KillAndReap(pid);
    // After a timeout or a death by signal the status keeps its initial value.
    if (!run.timedOut && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    run.out = testing_support::ReadWholeFile(outPath);
    run.err = testing_support::ReadWholeFile(errPath);
    return run;
}

}  // namespace outpost_tests
