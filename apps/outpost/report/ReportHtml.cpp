// The page draws everything itself (inline SVG and CSS, no script, nothing
// fetched), so it opens the same from a mail attachment as from a CI folder.
// Every figure of the summary table carries a data-figure name for tools.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "report/TraceReport.h"

namespace outpost::report {
namespace {

// Each character is looked at once, so an ampersand written here is not escaped again: "a<b"
// becomes "a&lt;b", and text that already holds "&lt;" shows up on the page as those four
// characters.
std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

/// A number with a fixed count of decimals; in exponent form from a billion
/// up, where the digits would run off a plot (a trace with absurd times
/// would otherwise print three hundred of them).
std::string Fixed(double value, int decimals) {
    // The threshold also keeps the text well inside the buffer: 1234.56 with one decimal gives
    // "1234.6", 2.5e9 gives "2.5e+09".
    char text[64];
    if (std::fabs(value) >= 1e9) std::snprintf(text, sizeof text, "%.3g", value);
    else std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Units of the SVG viewBox, not pixels, since the style sheet stretches each plot to the page
// width. The margins leave a plot area 572 wide and 176 high, with room on the left for tick
// labels and below for the axis label.
constexpr double WIDTH = 640, HEIGHT = 220, LEFT = 56, RIGHT = 12, TOP = 12, BOTTOM = 32;

/// A round step for an axis that shows up to about five labels.
double Step(double span) {
    // Without this a span of zero would reach log10, which has no finite answer for it.
    if (span <= 0) return 1;
    // The raw step is rounded up to 1, 2, 5 or 10 times a power of ten. A span of 315 gives raw 63
    // and power 10, so the step is 100 and the ticks are 0, 100, 200 and 300.
    const double raw = span / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (raw <= factor * power) return factor * power;
    // Reached only when no factor compares as large enough, for instance if rounding in log10 and
    // pow leaves raw a hair above ten times the power.
    return 10 * power;
}

// Maps data to viewBox units. X takes 1 to maxX onto 56 to 628, and puts a single point in the
// middle, where maxX - 1 would otherwise divide by zero. Y turns the scale over because SVG counts
// downwards: 0 lands on 188 and maxY on 12.
struct Axes {
    double maxX, maxY;
    double X(double x) const { return LEFT + (WIDTH - LEFT - RIGHT) * (maxX > 1 ? (x - 1) / (maxX - 1) : 0.5); }
    double Y(double y) const { return HEIGHT - BOTTOM - (HEIGHT - TOP - BOTTOM) * (maxY > 0 ? y / maxY : 0); }
};

/// Step gives at most six ticks from zero; the bound holds whatever the range does.
constexpr int MOST_TICKS = 6;

// Draws the base line, the grid with its tick labels and the axis label, as a fragment to go
// between Open and the closing tag. The caller must pass the same maxY it plots its data with, or
// the grid will not match the data.
std::string Frame(const std::string& label, double maxY) {
    std::ostringstream svg;
    svg << "<line x1='" << LEFT << "' y1='" << HEIGHT - BOTTOM << "' x2='" << WIDTH - RIGHT << "' y2='" << HEIGHT - BOTTOM
        << "' class='axis'/>";
    const double step = Step(maxY);
    // Only Y is used here, so the 1 for maxX has no effect.
    const Axes axes{1, maxY};
    // Counted, not summed: near the top of the double's range a running sum
    // becomes infinite and never passes maxY.
    for (int i = 0; i < MOST_TICKS; ++i) {
        const double y = step * i;
        // The small allowance keeps a top tick that rounding has pushed just past maxY. The test
        // is negated so that a y that is not a number ends the loop too.
        if (!(y <= maxY + 1e-9)) break;
        // Steps below one need a decimal to tell the labels apart: a maxY of 1.05 gives a step of
        // 0.5 and the labels 0.0, 0.5 and 1.0.
        svg << "<line x1='" << LEFT << "' x2='" << WIDTH - RIGHT << "' y1='" << axes.Y(y) << "' y2='" << axes.Y(y)
            << "' class='grid'/><text x='" << LEFT - 6 << "' y='" << axes.Y(y) + 4 << "' class='tick' text-anchor='end'>"
            << Fixed(y, step < 1 ? 1 : 0) << "</text>";
    }
    svg << "<text x='" << (LEFT + WIDTH - RIGHT) / 2 << "' y='" << HEIGHT - 6 << "' class='tick' text-anchor='middle'>"
        << Escape(label) << "</text>";
    return svg.str();
}

/// Room above the highest value, without passing the largest double.
double WithHeadroom(double maxY) { return std::min(maxY * 1.05, std::numeric_limits<double>::max()); }

// The svg element is left open; whoever calls this appends the content and the closing tag.
std::string Open(const std::string& title) {
    return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 " + Fixed(WIDTH, 0) + " " + Fixed(HEIGHT, 0) +
           "' role='img' aria-label='" + Escape(title) + "'>";
}

/// A line over the missions (x = mission number).
std::string LineChart(const std::string& title, const std::vector<double>& values, const char* cssClass) {
    // Must come first: max_element on an empty vector returns its end, which may not be
    // dereferenced.
    if (values.empty()) return "<p class='none'>No finished mission in this trace.</p>";
    // The floor of 1 gives a usable scale when all the values are zero.
    const double maxY = std::max(1.0, *std::max_element(values.begin(), values.end()));
    // For the values 100, 300 and 200 the scale runs to 315, the x positions are 56, 342 and 628,
    // and the highest point sits at about y 20, a little under the top margin.
    const Axes axes{static_cast<double>(values.size()), WithHeadroom(maxY)};
    std::ostringstream svg;
    svg << Open(title) << Frame("mission", axes.maxY) << "<polyline class='" << cssClass << "' points='";
    for (std::size_t i = 0; i < values.size(); ++i) svg << axes.X(static_cast<double>(i + 1)) << ',' << axes.Y(values[i]) << ' ';
    svg << "'/>";
    // Dots with tooltips are drawn for up to 60 values, where they are still nearly 10 units
    // apart. With a single value the dot is the one visible mark, since a polyline of one point
    // has no length.
    if (values.size() <= 60)
        for (std::size_t i = 0; i < values.size(); ++i)
            svg << "<circle class='" << cssClass << "' r='2.5' cx='" << axes.X(static_cast<double>(i + 1)) << "' cy='"
                << axes.Y(values[i]) << "'><title>mission " << i + 1 << ": " << Fixed(values[i], 0) << "</title></circle>";
    svg << "</svg>";
    return svg.str();
}

/// A length a bar can show: the trace's times may be out of order, or so far
/// apart that their difference is no number (a hand-made or damaged trace).
bool Drawable(double length) { return std::isfinite(length) && length >= 0; }

std::string MissionBars(const TraceReport& report) {
    // Pointers into report.missions, which stays unchanged for the whole call.
    std::vector<const MissionRecord*> finished;
    int undrawable = 0;
    for (const MissionRecord& mission : report.missions) {
        // An endTime of zero means no result was read. Won and Lost use the same test, so the
        // three must change together.
        if (mission.endTime <= 0) continue;
        if (Drawable(mission.endTime - mission.startTime)) finished.push_back(&mission);
        else ++undrawable;
    }
    const std::string note = undrawable == 0 ? std::string()
                                             : "<p class='warn'>" + std::to_string(undrawable) +
                                                   " finished mission(s) left out of this plot: the trace's times give them a "
                                                   "length that is negative or too large to draw.</p>";
    // The note goes in front here as well, so a trace whose finished missions were all left out
    // still says why the plot is empty.
    if (finished.empty()) return note + "<p class='none'>No finished mission in this trace.</p>";
    double maxY = 1;
    for (const MissionRecord* mission : finished) maxY = std::max(maxY, mission->endTime - mission->startTime);
    maxY = WithHeadroom(maxY);
    const Axes axes{1, maxY};
    // Each mission gets an equal share of the 572 units and its bar fills the middle 80 percent.
    // With 10 missions a slot is 57.2 wide, the bar about 45.8, and 5.7 stay free on either side.
    const double slot = (WIDTH - LEFT - RIGHT) / static_cast<double>(finished.size());
    std::ostringstream svg;
    svg << note << Open("Mission length and result") << Frame("mission (green: won, red: lost)", maxY);
    for (std::size_t i = 0; i < finished.size(); ++i) {
        const double length = finished[i]->endTime - finished[i]->startTime;
        // A rect is placed by its top edge, so its height is the distance from there down to the
        // base line. The minimum width keeps bars from vanishing when there are very many. The
        // tooltip uses the mission's own number, because skipped missions make it differ from the
        // bar's position.
        svg << "<rect class='" << (finished[i]->won ? "won" : "lost") << "' x='" << LEFT + slot * static_cast<double>(i) + slot * 0.1
            << "' width='" << std::max(0.5, slot * 0.8) << "' y='" << axes.Y(length) << "' height='"
            << HEIGHT - BOTTOM - axes.Y(length) << "'><title>mission " << finished[i]->number << ": "
            << (finished[i]->won ? "won" : "lost") << " in " << Fixed(length, 1) << " s</title></rect>";
    }
    svg << "</svg>";
    return svg.str();
}

/// Horizontal bars with their counts, one row a name.
std::string CountBars(const std::vector<std::pair<std::string, int>>& rows, const char* cssClass) {
    if (rows.empty()) return "<p class='none'>None in this trace.</p>";
    // Starting at 1 avoids a division by zero when every count is zero.
    int most = 1;
    for (const auto& [name, count] : rows) most = std::max(most, count);
    // The 60 units taken off on the right leave room for the count printed after the longest bar,
    // which makes that bar 380 wide.
    const double rowHeight = 18, labelWidth = 200, barWidth = WIDTH - labelWidth - 60;
    std::ostringstream svg;
    // Not built with Open, because the height follows the number of rows: three rows give 58
    // units.
    svg << "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 " << WIDTH << ' '
        << rowHeight * static_cast<double>(rows.size()) + 4 << "'>";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double y = rowHeight * static_cast<double>(i);
        // The bars are relative to the largest count: counts of 10 and 5 give widths of 380 and
        // 190. A count of zero still gets a sliver half a unit wide.
        const double w = barWidth * rows[i].second / most;
        svg << "<text x='" << labelWidth - 6 << "' y='" << y + 13 << "' class='tick' text-anchor='end'>" << Escape(rows[i].first)
            << "</text><rect class='" << cssClass << "' x='" << labelWidth << "' y='" << y + 3 << "' height='12' width='"
            << std::max(w, 0.5) << "'/><text x='" << labelWidth + w + 4 << "' y='" << y + 13 << "' class='tick'>"
            << rows[i].second << "</text>";
    }
    svg << "</svg>";
    return svg.str();
}

// The figure name goes into the attribute as it stands, so pass a plain literal. Tools find values
// by these names, so renaming one breaks their lookup even if the visible label stays the same.
std::string Row(const std::string& name, const std::string& figure, const std::string& value) {
    return "<tr><th>" + Escape(name) + "</th><td data-figure='" + figure + "'>" + Escape(value) + "</td></tr>";
}

}  // namespace

std::string RenderHtml(const TraceReport& report, const std::string& title,
                       const std::vector<std::pair<std::string, std::string>>& profile) {
    std::ostringstream page;
    page << "<!DOCTYPE html><html lang='en'><head><meta charset='utf-8'><title>" << Escape(title) << "</title><style>"
         << "body{font:14px/1.4 sans-serif;margin:24px auto;max-width:720px;color:#222}"
         << "h1{font-size:22px}h2{font-size:17px;margin-top:28px}table{border-collapse:collapse;margin:8px 0}"
         << "th,td{padding:3px 10px;border-bottom:1px solid #ddd;text-align:left}td{text-align:right}"
         << "svg{width:100%;height:auto;background:#fafafa}.axis{stroke:#444}.grid{stroke:#e4e4e4}"
         << ".tick{font-size:11px;fill:#555}.cash{fill:none;stroke:#1f77b4;stroke-width:2}circle.cash{fill:#1f77b4}"
         << ".level{fill:none;stroke:#9467bd;stroke-width:2}circle.level{fill:#9467bd}.won{fill:#2ca02c}.lost{fill:#d62728}"
         << ".bar{fill:#ff7f0e}.fight{fill:#8c564b}.none{color:#888}.warn{color:#b35900}</style></head><body>";
    page << "<h1>" << Escape(title) << "</h1>";
    if (report.malformedLines > 0)
        page << "<p class='warn'>" << report.malformedLines << " line(s) of the trace were not JSON objects and were skipped (the first is line "
             << report.firstMalformedLine << ").</p>";

    // A mission that was started but never got a result is in neither count, so this can be less
    // than the number of missions in the report.
    const int played = report.Won() + report.Lost();
    // Over the lengths the plot draws: one that is not a time would make the mean none either.
    double length = 0;
    int timed = 0;
    // The same filter as in MissionBars, so the mean and the bars cover the same missions. The
    // divisor is timed rather than played, because played also counts missions with undrawable
    // lengths.
    for (const MissionRecord& mission : report.missions)
        if (mission.endTime > 0 && Drawable(mission.endTime - mission.startTime)) {
            length += mission.endTime - mission.startTime;
            ++timed;
        }
    // Cash alone is summed; videos that paid grenades or medkits add nothing here.
    int videoCash = 0;
    for (const RewardedVideo& video : report.rewarded) videoCash += video.cashPaid;
    int events = 0;
    for (const auto& [name, count] : report.analytics) events += count;

    page << "<h2>Summary</h2><table>";
    page << Row("missions played", "missions", std::to_string(played));
    page << Row("missions won", "won", std::to_string(report.Won()));
    page << Row("missions lost", "lost", std::to_string(report.Lost()));
    // Each length is finite, but their sum can still overflow to infinity, hence the second test.
    // Lengths of 30 and 45 seconds give "37.5"; with nothing timed a dash is shown.
    page << Row("mean mission length (s)", "mean-length", timed > 0 && std::isfinite(length) ? Fixed(length / timed, 1) : "-");
    page << Row("cash at the start", "cash-start", std::to_string(report.cashFirst.value_or(0)));
    page << Row("cash at the end", "cash-end", std::to_string(report.cashLast));
    page << Row("unlocked level", "unlocked", std::to_string(report.unlockedLast));
    page << Row("ads shown", "ads-shown", std::to_string(report.AdsShown()));
    page << Row("rewarded videos shown", "rewarded", std::to_string(report.rewarded.size()));
    page << Row("cash paid by rewarded videos", "rewarded-cash", std::to_string(videoCash));
    page << Row("analytics events", "analytics", std::to_string(events));
    // Guards the division below. A trace without player shots has neither row, so a tool must
    // expect these two figures to be absent.
    if (report.shots > 0) {
        page << Row("shots", "shots", std::to_string(report.shots));
        // The 100.0 makes this floating-point arithmetic: 3 hits in 8 shots give "37.5 %", where
        // integers would drop the fraction.
        page << Row("hit rate", "hit-rate", Fixed(100.0 * report.hits / report.shots, 1) + " %");
    }
    page << Row("errors logged", "errors", std::to_string(report.errors));
    page << Row("simulated time (s)", "time", Fixed(report.lastTime, 1));
    page << Row("frames", "frames", std::to_string(report.lastFrame));
    page << "</table>";
    if (!profile.empty()) {
        page << "<h2>Stored profile</h2><table>";
        for (const auto& [key, value] : profile) page << "<tr><th>" << Escape(key) << "</th><td>" << Escape(value) << "</td></tr>";
        page << "</table>";
    }

    // Missions with an undrawable length are kept here, since their cash and level are still
    // known; these plots can therefore show more missions than the bars do.
    std::vector<double> cash, unlocked;
    for (const MissionRecord& mission : report.missions) {
        if (mission.endTime <= 0) continue;
        cash.push_back(mission.cashAfter);
        unlocked.push_back(mission.unlockedAfter);
    }
    page << "<h2>Cash after each mission</h2>" << LineChart("Cash after each mission", cash, "cash");
    page << "<h2>Unlocked level after each mission</h2>" << LineChart("Unlocked level after each mission", unlocked, "level");
    page << "<h2>Mission length (s) and result</h2>" << MissionBars(report);

    page << "<h2>Ads per network and format</h2>";
    // Filled while the table is written, so the bars below it follow the same order of network and
    // format.
    std::vector<std::pair<std::string, int>> adRows;
    page << "<table><tr><th>network</th><th>format</th><td>requested</td><td>shown</td><td>failed to show</td></tr>";
    for (const auto& [network, formats] : report.ads)
        for (const auto& [format, counts] : formats) {
            page << "<tr><th>" << Escape(network) << "</th><th>" << Escape(format) << "</th><td>" << counts.requested
                 << "</td><td>" << counts.shown << "</td><td>" << counts.failed << "</td></tr>";
            adRows.emplace_back(network + " " + format + " shown", counts.shown);
        }
    page << "</table>" << CountBars(adRows, "bar");

    page << "<h2>Rewarded videos</h2>";
    if (report.rewarded.empty()) {
        page << "<p class='none'>None shown.</p>";
    } else {
        page << "<table><tr><th>time (s)</th><th>network</th><td>paid</td></tr>";
        for (const RewardedVideo& video : report.rewarded)
            page << "<tr><th>" << Fixed(video.time, 1) << "</th><th>" << Escape(video.network) << "</th><td>"
                 << Escape(video.paid.empty() ? "nothing" : video.paid) << "</td></tr>";
        page << "</table>";
    }

    page << "<h2>Analytics events</h2>";
    // Copied from the map because CountBars takes a vector; the rows stay in name order.
    std::vector<std::pair<std::string, int>> analyticsRows(report.analytics.begin(), report.analytics.end());
    page << CountBars(analyticsRows, "bar");

    // Unlike the sections above, this one is dropped entirely when the trace has no shooter lines.
    if (!report.fight.empty()) {
        page << "<h2>The fight</h2>";
        std::vector<std::pair<std::string, int>> fightRows(report.fight.begin(), report.fight.end());
        page << CountBars(fightRows, "fight");
    }
    page << "</body></html>\n";
    return page.str();
}

}  // namespace outpost::report
