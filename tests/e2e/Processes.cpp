/*
 * Starts the real programs as child processes and collects their output for the tests. Output goes
 * to files in a temporary folder, so a child cannot block on a full pipe while nobody reads.
 * One-shot programs run to their end or a time limit, while long-lived ones are owned by an object
 * whose destructor ends them. A game run takes its address and certificate from a server object,
 * so that server has to be up first and stay alive during the run.
 */
#include "Processes.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

// Waits in the calling thread until the child exits or the limit passes. The exit status is set
// only for a normal exit: a child ended by a signal or by the limit leaves the initial value of
// Finished.
Finished Run(const std::string& program, const std::vector<std::string>& arguments, std::chrono::milliseconds limit) {
    testing_support::TempDir dir;
    Finished run;
    const auto start = Clock::now();
    const pid_t pid = testing_support::SpawnChild(program, arguments, dir.Path() / "out", dir.Path() / "err");
    if (pid < 0) {
        run.err = "cannot start " + program;
        return run;
    }
    int wstatus = 0;
    if (!testing_support::WaitForChildUntil(pid, start + limit, wstatus)) {
        // The child is reaped as well as killed, so the files read below are no longer being
        // written by it.
        testing_support::KillAndReap(pid);
        run.timedOut = true;
    } else if (WIFEXITED(wstatus)) {
        run.status = WEXITSTATUS(wstatus);
    }
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.out = testing_support::ReadWholeFile(dir.Path() / "out");
    run.err = testing_support::ReadWholeFile(dir.Path() / "err");
    return run;
}

// The initializer uses the temporary folder's path, so dir_ has to be declared before pid_ in the
// class.
Child::Child(const std::string& program, const std::vector<std::string>& arguments,
             const std::vector<std::string>& environment)
    : pid_(testing_support::SpawnChild(program, arguments, dir_.Path() / "out", dir_.Path() / "err", environment)) {}

Child::~Child() {
    if (pid_ > 0) testing_support::KillAndReap(pid_);
}

// Returns the raw wait status, to be read with WIFEXITED and its companions, or -1 when there was
// no child or it outlived the limit and was killed.
int Child::SignalAndWait(int signal, std::chrono::milliseconds limit) {
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    int wstatus = 0;
    const bool ended = testing_support::WaitForChildUntil(pid_, Clock::now() + limit, wstatus);
    if (!ended) testing_support::KillAndReap(pid_);
    // The child is reaped by now and its number may be given to another process, so it must not be
    // signalled again, here or in the destructor.
    pid_ = -1;
    return ended ? wstatus : -1;
}

void Child::Signal(int signal) const {
    if (pid_ > 0) kill(pid_, signal);
}

// waitid also returns 0 when the child has not ended; a process id of zero in info tells that case
// apart, which is why info starts zeroed.
bool Child::Running() const {
    if (pid_ <= 0) return false;
    siginfo_t info{};
    // WNOWAIT: looked at, not reaped, so that SignalAndWait still gets its status.
    return waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Can be called while the child runs, and then gives what it has written to the file so far.
std::string Child::Output() const {
    std::ifstream in(dir_.Path() / "out", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Finished RunOutpost(const std::vector<std::string>& arguments) {
    return Run(OUTPOST_BINARY_DIR "/apps/outpost/outpost", arguments);
}

// Fixed missions and seed keep runs comparable. The certificate option is added only when the
// server named a file, which it does over HTTPS.
Finished PlayAgainst(const PromoServerProcess& server, const std::filesystem::path& dataDir,
                     const std::filesystem::path& trace) {
    std::vector<std::string> arguments = {"play", "--missions", "1", "--seed", "1", "--catalogue", server.url(),
                                          "--data-dir", dataDir.string(), "--trace", trace.string(),
                                          "--web-timeout-ms", WEB_TIMEOUT_MS};
    if (!server.caFile().empty()) arguments.insert(arguments.end(), {"--ca-file", server.caFile()});
    return RunOutpost(arguments);
}

// Port 0 lets the system choose a free port, so servers can run side by side, and the address has
// to be learned from the server's output. Failure is reported through an empty url and a filled
// error, not by an exception.
PromoServerProcess::PromoServerProcess(const std::filesystem::path& dataDir, const std::vector<std::string>& extra) {
    std::vector<std::string> arguments = {"--data", dataDir.string(), "--port", "0"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    pid_ = testing_support::SpawnChild(OUTPOST_BINARY_DIR "/apps/promo-server/promo-server", arguments, dir_.Path() / "out", dir_.Path() / "log");
    if (pid_ < 0) {
        error_ = "cannot start promo-server";
        return;
    }
    // The first lines name the address and, over HTTPS, the file to trust.
    const bool https = std::find(extra.begin(), extra.end(), "--http") == extra.end();
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
        // The whole file is read again on every pass, since the server may have added lines since
        // the last one.
        std::istringstream lines(testing_support::ReadWholeFile(dir_.Path() / "out"));
        for (std::string line; std::getline(lines, line);) {
            constexpr std::string_view SERVING = "promo-server: serving ", TRUST = "promo-server: trust ";
            // Takes the word after the prefix, up to the next space or the end of the line.
            if (line.starts_with(SERVING)) url_ = line.substr(SERVING.size(), line.find(' ', SERVING.size()) - SERVING.size());
            if (line.starts_with(TRUST)) caFile_ = line.substr(TRUST.size());
        }
        if (!url_.empty() && (!https || !caFile_.empty())) return;
        int wstatus = 0;
        // A server that has already exited is reaped here, so the wait ends early and the
        // destructor has nothing to signal.
        if (waitpid(pid_, &wstatus, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The address may have been read while the certificate line never came, and callers take an
    // empty url as the sign of failure.
    url_.clear();
    error_ = "promo-server did not come up: " + testing_support::ReadWholeFile(dir_.Path() / "log");
}

PromoServerProcess::~PromoServerProcess() {
    if (pid_ > 0) {
        // The server gets 10 seconds to end on its own after SIGTERM before it is killed.
        kill(pid_, SIGTERM);
        int wstatus = 0;
        if (!testing_support::WaitForChildUntil(pid_, Clock::now() + std::chrono::seconds(10), wstatus)) testing_support::KillAndReap(pid_);
    }
}

// Reads what the server has written to its error stream so far and drops empty lines.
std::vector<std::string> PromoServerProcess::LogLines() const {
    std::vector<std::string> lines;
    std::istringstream text(testing_support::ReadWholeFile(dir_.Path() / "log"));
    for (std::string line; std::getline(text, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace e2e
