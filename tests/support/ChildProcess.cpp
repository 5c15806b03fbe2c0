/*
 * Runs a program as a child with posix_spawn, then polls for its end or kills it. The pid from
 * SpawnChild feeds one of the two other functions, and a child stays a zombie until one of them
 * has collected it. When WaitForChildUntil returns false, the child still needs another wait or
 * KillAndReap.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

extern char** environ;

namespace testing_support {

// The pointer arrays borrow the callers' strings, which posix_spawn only reads. The program is not
// looked up in PATH.
pid_t SpawnChild(const std::string& program, const std::vector<std::string>& arguments, const std::filesystem::path& out,
                 const std::filesystem::path& err, const std::vector<std::string>& environment) {
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    for (char** entry = environ; *entry; ++entry) envp.push_back(*entry);
    envp.push_back(nullptr);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Polls at least once, even with a deadline already past. An interrupted waitpid is simply tried
// again until then.
bool WaitForChildUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, int& wstatus) {
    for (;;) {
        const pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) return true;
        if (done < 0 && errno != EINTR) {
            wstatus = -1;  // no status to read: not an exit
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// SIGKILL cannot be caught, so the blocking wait needs no deadline; only an interrupted wait is
// repeated.
void KillAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace testing_support
