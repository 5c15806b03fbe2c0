// Ctrl-C, a kill or a closed terminal during `outpost play` or `outpost window`. The first such
// signal asks the frame loop to stop at the end of its frame, so the run ends as a quit does: the
// progress saved, the summary printed, the temporary profile and the catalogue's key removed, and
// only then the process ended by that signal. A second one ends it at once (a frame may be
// waiting for the network), removing only the files named beforehand.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace outpost {

/// What an immediate ending removes: the files, then their folder. The handler may only make
/// async-signal-safe calls, so every path is written out before it is armed.
struct SignalLeftovers {
    std::vector<std::string> files;
    std::string folder;
};

class EndingSignals {
public:
    /// Installs the handler for SIGINT, SIGTERM and SIGHUP, except for one the process was
    /// started ignoring (nohup, a background job), which stays ignored. One at a time.
    EndingSignals();
    /// Puts back what was there before.
    ~EndingSignals();
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

    /// The name of the first signal received ("SIGINT", ...), or null: what the frame loop reads.
    static const std::atomic<const char*>& Request();
    /// Removed by an immediate ending while armed; null disarms. `leftovers` must outlive the arming.
    static void Arm(const SignalLeftovers* leftovers);
    /// When a signal was received: flushes standard output and ends the process by that signal.
    void EndIfReceived();
};

}  // namespace outpost
