// The programs under test as child processes: `outpost` run to its end
// within a deadline, and a promo-server kept for a test and always stopped
// and waited for, whatever the test's assertions did.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace e2e {

struct Finished {
    int status = -1;  ///< exit status; -1 when killed or not started
    bool timedOut = false;
    std::string out;
    std::string err;
    double wallSeconds = 0;
};

/// Runs `program` with `arguments` until it ends, or kills it after `limit`.
Finished Run(const std::string& program, const std::vector<std::string>& arguments,
             std::chrono::milliseconds limit = std::chrono::seconds(120));
/// The built outpost program.
Finished RunOutpost(const std::vector<std::string>& arguments);

/// A child left running while a test watches it; killed and waited for at the end if still there.
class Child {
public:
    /// `environment` entries ("NAME=value") are added to this process's for the child.
    Child(const std::string& program, const std::vector<std::string>& arguments,
          const std::vector<std::string>& environment = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool started() const { return pid_ > 0; }
    /// Sends `signal` and waits for the end; the wait status, or -1 when it did not end in time
    /// (then it is killed).
    int SignalAndWait(int signal, std::chrono::milliseconds limit);
    /// Sends `signal` and leaves it running.
    void Signal(int signal) const;
    /// True while it has not ended (it is not waited for).
    bool Running() const;
    /// Its standard output so far.
    std::string Output() const;

private:
    testing_support::TempDir dir_;
    pid_t pid_ = -1;
};

/// `promo-server --data DIR --port 0 [extra...]`, started in the constructor (which
/// waits for the address it prints) and ended in the destructor: SIGTERM, then
/// SIGKILL if it has not ended within a few seconds, and always waited for.
class PromoServerProcess {
public:
    PromoServerProcess(const std::filesystem::path& dataDir, const std::vector<std::string>& extra = {});
    ~PromoServerProcess();
    PromoServerProcess(const PromoServerProcess&) = delete;
    PromoServerProcess& operator=(const PromoServerProcess&) = delete;

    /// Empty when the server did not come up (error() says why).
    const std::string& url() const { return url_; }
    const std::string& caFile() const { return caFile_; }
    const std::string& error() const { return error_; }
    /// The access log so far, one request a line ("GET /version.json 200 1 0.3ms").
    std::vector<std::string> LogLines() const;

private:
    testing_support::TempDir dir_;  // its standard output and the access log
    pid_t pid_ = -1;
    std::string url_, caFile_, error_;
};

/// Wall-clock limit of one of the game's requests in these runs: a stalled or slow
/// answer costs a run this long at most, which keeps the suite short.
inline constexpr const char* WEB_TIMEOUT_MS = "1000";

/// The shortest whole run against `server`: one mission on seed 1, the profile in `dataDir`,
/// the trace to `trace`, trusting the server's own certificate.
Finished PlayAgainst(const PromoServerProcess& server, const std::filesystem::path& dataDir,
                     const std::filesystem::path& trace);

}  // namespace e2e
