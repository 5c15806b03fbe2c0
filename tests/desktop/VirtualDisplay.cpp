/*
 * Forks an X server, waits on a pipe for the display number it chose, and publishes that number
 * through the environment, so windows opened later by this process or by the programs it spawns
 * land there. The server's pid is kept for an exit handler that ends and reaps it. The outcome of
 * the one attempt, good or bad, is cached for later callers.
 */
#include "desktop/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace desktop_tests {
namespace {

pid_t server = -1;

void StopServer() {
    if (server <= 0) return;
    kill(server, SIGTERM);
    int status = 0;
    waitpid(server, &status, 0);
    server = -1;
}

std::string Start() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return std::string("pipe: ") + std::strerror(errno);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) return std::string("fork: ") + std::strerror(errno);
    if (child == 0) {
        // The server goes with the test program, even one that aborts (a sanitizer's
        // finding) and never runs its exit handlers.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have died between fork and prctl, and then no death signal would come; a
        // changed parent pid reveals that.
        if (getppid() != parent) _exit(1);
        close(pipeFds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        const std::string fd = std::to_string(pipeFds[1]);
        // -displayfd: the server takes a free display number and writes it to us.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // With our copy of the write end closed, a server that exits early shows up as end of file on
    // the read, not as a full ten-second wait.
    close(pipeFds[1]);
    server = child;
    std::atexit(StopServer);
    std::string number;
    pollfd wait{pipeFds[0], POLLIN, 0};
    // Bounded: a server that has not answered in ten seconds is not coming.
    for (int tries = 0; tries < 100 && number.find('\n') == std::string::npos; ++tries) {
        if (poll(&wait, 1, 100) <= 0) continue;
        char buffer[32];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeFds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        int status = 0;
        // 127 is the child's own exit code when execlp fails. This waitpid has already reaped it,
        // so the pid is cleared to keep StopServer from signalling a number that may be reused.
        if (waitpid(child, &status, WNOHANG) == child && WIFEXITED(status) && WEXITSTATUS(status) == 127) {
            server = -1;
            return "Xvfb is not installed (scripts/install-deps installs it)";
        }
        StopServer();
        return "Xvfb did not report a display";
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return {};
}

}  // namespace

const std::string& EnsureVirtualDisplay() {
    static const std::string error = Start();
    return error;
}

}  // namespace desktop_tests
