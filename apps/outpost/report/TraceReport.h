// What a producer looks at after a play test, read from a run's trace: the
// missions with their results and the profile after each, the ads per
// network and format, the rewarded videos and what they paid, the analytics
// events and the fight's events.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace outpost::report {

struct MissionRecord {
    int number = 0;            ///< 1, 2, ... in the order played
    int levelIndex = 0;        ///< the mission counter the game reported
    bool won = false;
    double startTime = 0;      ///< unscaled seconds of the "level_start" event
    double endTime = 0;
    std::optional<double> reportedTime;  ///< the "time" the game sent with the result
    int cashAfter = 0;         ///< cash as stored when the result came in
    int unlockedAfter = 1;     ///< unlocked level as stored when the result came in
};

struct AdCounts {
    int requested = 0;  ///< "load" lines
    int shown = 0;      ///< "show" lines
    int failed = 0;     ///< "failed_to_show" events
};

struct RewardedVideo {
    double time = 0;
    std::string network;
    /// What the profile gained before the next screen change, e.g. "cash +150"; empty when nothing.
    std::string paid;
    int cashPaid = 0;
};

struct TraceReport {
    std::int64_t lines = 0;           ///< every line, blank ones included
    std::int64_t traceLines = 0;      ///< lines that were JSON objects: what the page is made of
    std::int64_t malformedLines = 0;  ///< skipped, with the first one's number
    std::int64_t firstMalformedLine = 0;
    std::uint64_t lastFrame = 0;
    double lastTime = 0;
    std::optional<int> cashFirst;  ///< the first stored cash value the trace shows
    int cashLast = 0;
    int unlockedLast = 1;
    std::vector<MissionRecord> missions;
    /// network -> format -> counts, in name order.
    std::map<std::string, std::map<std::string, AdCounts>> ads;
    std::vector<RewardedVideo> rewarded;
    std::map<std::string, int> analytics;  ///< event name -> count
    std::map<std::string, int> fight;      ///< shooter event -> count
    int shots = 0;                         ///< shooter "shot" events
    int hits = 0;                          ///< of those, with "hit": true
    int errors = 0;                        ///< log lines of level "error"

    int Won() const;
    int Lost() const;
    int AdsShown() const;
};

/// The longest line the reader takes: the game's longest trace line (a log line
/// quoting a downloaded document's error) is a few kilobytes.
inline constexpr std::size_t MAX_TRACE_LINE_BYTES = 1 << 20;

/// A line longer than MAX_TRACE_LINE_BYTES: no trace of the game's, so the
/// reading stops there rather than guess what else the text is.
struct TraceLineTooLong {
    std::int64_t line = 0;
};

/// Reads a trace, one JSON object a line. Lines that are not JSON objects
/// are counted and skipped (a run that was killed leaves a cut last line);
/// throws TraceLineTooLong at a line past the limit.
TraceReport ReadTrace(std::string_view text);

/// One self-contained HTML page: a summary table, then the plots as inline
/// SVG. `profile` holds stored values to show beside the trace (key, value).
std::string RenderHtml(const TraceReport& report, const std::string& title,
                       const std::vector<std::pair<std::string, std::string>>& profile);

}  // namespace outpost::report
