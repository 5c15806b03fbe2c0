// The trace is the run's own account, so every figure here is counted from
// its lines and nothing is inferred from settings: a report of one build's
// trace stays true when the settings change.
#include "report/TraceReport.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace outpost::report {
namespace {

using Json = nlohmann::json;

constexpr int DEFAULT_STOCK = 3;  // grenades and medkits of a new profile

// Carries what one line leaves for later ones. The three positions are indexes into the report's
// vectors rather than pointers, since a later push_back may move the records.
struct Reader {
    explicit Reader(TraceReport& into) : report(into) {}

    TraceReport& report;
    std::optional<std::size_t> openMission;   // index of a started, unfinished mission
    std::optional<std::size_t> settleMission; // finished; its profile values are taken at the next start
    std::optional<std::size_t> pendingVideo;  // a rewarded video whose payment is still to come
    int cash = 0;
    // Grenades and medkits start at the default stock because payments are counted as differences:
    // a first stored "Grenades" of 4 is a gain of 1, not of 4.
    int grenades = DEFAULT_STOCK;
    int medkits = DEFAULT_STOCK;

    // A missing member, or one that is not a string, reads as empty. Callers can compare without
    // checking, and an analytics line with no event is counted under the empty name.
    static std::string Text(const Json& line, const char* member) {
        const auto found = line.find(member);
        return found != line.end() && found->is_string() ? found->get<std::string>() : std::string();
    }
    // Only a JSON integer counts: 3.0 is a float to the parser and reads as absent, as a string
    // does.
    static std::optional<long long> Integer(const Json& line, const char* member) {
        const auto found = line.find(member);
        if (found == line.end() || !found->is_number_integer()) return std::nullopt;
        return found->get<long long>();
    }

    // Copies the profile into the finished mission only at the next "level_start" or at the end of
    // the text, so that what is stored after the result still counts: "level_complete", then
    // "_cash" 450, then "level_start" gives cashAfter 450. Does nothing when no mission waits.
    void Settle() {
        if (!settleMission) return;
        MissionRecord& mission = report.missions[*settleMission];
        mission.cashAfter = report.cashLast;
        mission.unlockedAfter = report.unlockedLast;
        settleMission.reset();
    }

    // The first rise after a rewarded video is taken as its payment and ends the wait, so later
    // earnings are not credited to it. A fall or an unchanged value leaves the wait open.
    void Pay(const std::string& what, int delta) {
        if (!pendingVideo || delta <= 0) return;
        RewardedVideo& video = report.rewarded[*pendingVideo];
        if (!video.paid.empty()) video.paid += ", ";
        video.paid += what + " +" + std::to_string(delta);
        if (what == "cash") video.cashPaid += delta;
        pendingVideo.reset();
    }

    void Prefs(const Json& line) {
        const std::string key = Text(line, "key");
        const auto value = Integer(line, "value");
        if (!value) return;
        const int stored = static_cast<int>(*value);
        if (key == "_cash") {
            if (!report.cashFirst) report.cashFirst = stored;
            // The difference needs the earlier value, so it is taken before cash is overwritten:
            // 100 followed by 250 pays "cash +150".
            Pay("cash", stored - cash);
            cash = stored;
            report.cashLast = stored;
        } else if (key == "_lvlUnlocked") {
            report.unlockedLast = stored;
        } else if (key == "Grenades") {
            Pay("grenades", stored - grenades);
            grenades = stored;
        } else if (key == "Heal") {
            Pay("medkits", stored - medkits);
            medkits = stored;
        }
    }

    void Analytics(const Json& line, double t) {
        const std::string event = Text(line, "event");
        ++report.analytics[event];
        // The default stands in only for an absent member. One that is present with another type
        // comes back as it is, hence the is_object checks before each use.
        const Json params = line.value("params", Json::object());
        const int levelIndex = params.is_object() && params.contains("level_index") && params["level_index"].is_number_integer()
                                   ? params["level_index"].get<int>()
                                   : 0;
        if (event == "level_start") {
            // Must come before the new record, so that the previous mission gets the values stored
            // before this one began.
            Settle();
            MissionRecord mission;
            mission.number = static_cast<int>(report.missions.size()) + 1;
            mission.levelIndex = levelIndex;
            mission.startTime = t;
            report.missions.push_back(mission);
            // If a mission was still open, it is left with endTime 0 and counts as neither won nor
            // lost.
            openMission = report.missions.size() - 1;
        } else if ((event == "level_complete" || event == "level_fail") && openMission) {
            MissionRecord& mission = report.missions[*openMission];
            mission.won = event == "level_complete";
            mission.endTime = t;
            if (params.is_object() && params.contains("time") && params["time"].is_number())
                mission.reportedTime = params["time"].get<double>();
            settleMission = openMission;
            openMission.reset();
        }
    }

    void Ad(const Json& line, double t) {
        const std::string network = Text(line, "network");
        const std::string format = Text(line, "format");
        const std::string action = Text(line, "action");
        if (action == "set") return;  // the consent a network was given, not an ad
        if (action == "paced") return;  // an interstitial the game held back, asked of no network
        // The lookup creates the entry, so any action that gets here lists its network and format,
        // even with all counts at zero. That is why the two returns above come first.
        AdCounts& counts = report.ads[network][format];
        if (action == "load") ++counts.requested;
        if (action == "show") {
            ++counts.shown;
            // A new full-screen ad ends the wait for an earlier video's payment.
            if (format != "banner") pendingVideo.reset();
            if (format == "rewarded") {
                report.rewarded.push_back({t, network, {}, 0});
                pendingVideo = report.rewarded.size() - 1;
            }
        }
        // This does not take back the count of a "show" line, so one ad can be in both figures.
        if (action == "event" && Text(line, "detail") == "failed_to_show") ++counts.failed;
    }

    // All events are tallied by name, enemy shots included; only shots and hits are narrowed to
    // the player. A shot that names no side counts as the player's.
    void Shooter(const Json& line) {
        const std::string event = Text(line, "event");
        ++report.fight[event];
        // The player's shots: the enemies' have their own side, and a hit of theirs is a hit taken.
        if (event == "shot" && Text(line, "side") != "enemy") {
            ++report.shots;
            const auto hit = line.find("hit");
            if (hit != line.end() && hit->is_boolean() && hit->get<bool>()) ++report.hits;
        }
    }

    void Line(const Json& line) {
        // A line without a numeric time is placed at the last time known.
        const double t = line.contains("t") && line["t"].is_number() ? line["t"].get<double>() : report.lastTime;
        if (const auto frame = Integer(line, "frame"); frame && *frame >= 0)
            report.lastFrame = static_cast<std::uint64_t>(*frame);
        report.lastTime = t;
        // A scene change ends the wait for a video's payment, so cash stored after it is not
        // credited to the video. A kind not listed here only moves the time and the frame.
        const std::string kind = Text(line, "kind");
        if (kind == "prefs") Prefs(line);
        else if (kind == "analytics") Analytics(line, t);
        else if (kind == "ad") Ad(line, t);
        else if (kind == "shooter") Shooter(line);
        else if (kind == "scene") pendingVideo.reset();
        else if (kind == "log" && Text(line, "level") == "error") ++report.errors;
    }
};

}  // namespace

// endTime above 0 marks a mission whose result arrived; one still open when the trace stops is
// left out.
int TraceReport::Won() const {
    int won = 0;
    for (const MissionRecord& mission : missions) won += mission.won && mission.endTime > 0;
    return won;
}

int TraceReport::Lost() const {
    int lost = 0;
    // Without the endTime test an unfinished mission would count as lost, because won starts as
    // false.
    for (const MissionRecord& mission : missions) lost += !mission.won && mission.endTime > 0;
    return lost;
}

int TraceReport::AdsShown() const {
    int shown = 0;
    for (const auto& [network, formats] : ads)
        for (const auto& [format, counts] : formats) shown += counts.shown;
    return shown;
}

TraceReport ReadTrace(std::string_view text) {
    TraceReport report;
    Reader reader(report);
    while (!text.empty()) {
        // Without a newline find gives npos, which min cuts to the text's size, so a last line
        // lacking its newline is still read. A newline at the very end adds no empty line.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view content = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        ++report.lines;
        // Tested before parsing, so an overlong line never reaches the parser; the count was
        // already raised, so the number thrown is counted from 1.
        if (content.size() > MAX_TRACE_LINE_BYTES) throw TraceLineTooLong{report.lines};
        if (content.empty()) continue;
        // With exceptions turned off, broken JSON comes back as a discarded value.
        Json line = Json::parse(content, nullptr, false);
        if (line.is_discarded() || !line.is_object()) {
            if (report.malformedLines++ == 0) report.firstMalformedLine = report.lines;
            continue;
        }
        ++report.traceLines;
        reader.Line(line);
    }
    // The last finished mission has no later start to settle it.
    reader.Settle();
    return report;
}

}  // namespace outpost::report
