// `outpost report`: the page's figures are the trace's own, counted here
// independently from the same trace; a broken trace gets a clear answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "RunTool.h"
#include "support/Files.h"
#include "support/TempDir.h"

using outpost_tests::RunTool;
using outpost_tests::ToolRun;

namespace {

// Reads the figures back out of the HTML: <td data-figure='mean-length'>-</td> gives the name
// mean-length with the text "-". Values stay text, so formatting counts too. If a name occurs
// twice the last one wins, and at() on a name that is absent throws and fails the test.
std::map<std::string, std::string> Figures(const std::string& page) {
    std::map<std::string, std::string> figures;
    const std::regex cell("data-figure='([a-z-]+)'>([^<]*)<");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), cell); it != std::sregex_iterator(); ++it)
        figures[(*it)[1]] = (*it)[2];
    return figures;
}

// One game is played for the whole suite and its trace shared. The tests only read that trace and
// the profile, and write under names of their own, so they can run in any order.
class ReportCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new testing_support::TempDir();
        // The seed and the number of missions are fixed here; the count of 4 further down depends
        // on this line.
        const ToolRun play = RunTool({"play", "--missions", "4", "--seed", "5", "--data-dir", (Dir() / "data").string(),
                                      "--trace", Trace().string()});
        ASSERT_EQ(play.status, 0) << play.err;
    }
    static void TearDownTestSuite() { delete dir_; }
    static std::filesystem::path Dir() { return dir_->Path(); }
    // Goes through dir_, so it is usable only between SetUpTestSuite and TearDownTestSuite.
    static std::filesystem::path Trace() { return Dir() / "run.jsonl"; }
    static testing_support::TempDir* dir_;
};
testing_support::TempDir* ReportCommand::dir_ = nullptr;

TEST_F(ReportCommand, ThePagesFiguresAreCountedFromTheTrace) {
    const auto out = Dir() / "report.html";
    const ToolRun run = RunTool({"report", "--trace", Trace().string(), "--data-dir", (Dir() / "data").string(), "--out",
                                 out.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string page = testing_support::ReadWholeFile(out);
    EXPECT_EQ(page.find("<script"), std::string::npos) << "self-contained: no script";
    EXPECT_EQ(page.find("http://"), page.find("http://www.w3.org/2000/svg")) << "nothing fetched";
    EXPECT_NE(page.find("<svg"), std::string::npos);

    int won = 0, lost = 0, shown = 0, rewarded = 0, events = 0, cash = 0, shots = 0, enemyShots = 0;
    std::ifstream trace(Trace());
    for (std::string text; std::getline(trace, text);) {
        const auto line = nlohmann::json::parse(text);
        // The line is const, and [] on a const object requires the key to exist. That is why kind
        // is tested first and the other keys are looked up only in lines of the matching kind.
        if (line["kind"] == "analytics") {
            ++events;
            // The comparison adds 1 when true and 0 when false.
            won += line["event"] == "level_complete";
            lost += line["event"] == "level_fail";
        }
        if (line["kind"] == "ad" && line["action"] == "show") {
            ++shown;
            rewarded += line["format"] == "rewarded";
        }
        // Each later line overwrites the earlier one, so what remains is the last balance written,
        // or 0 if there was none.
        if (line["kind"] == "prefs" && line["key"] == "_cash") cash = line["value"];
        // The conditional picks which counter to raise; any side other than the player's counts as
        // an enemy.
        if (line["kind"] == "shooter" && line["event"] == "shot") (line["side"] == "player" ? shots : enemyShots) += 1;
    }
    const auto figures = Figures(page);
    EXPECT_EQ(figures.at("won"), std::to_string(won));
    EXPECT_EQ(figures.at("lost"), std::to_string(lost));
    EXPECT_EQ(figures.at("missions"), std::to_string(won + lost));
    EXPECT_EQ(won + lost, 4);
    EXPECT_EQ(figures.at("ads-shown"), std::to_string(shown));
    EXPECT_EQ(figures.at("rewarded"), std::to_string(rewarded));
    EXPECT_EQ(figures.at("analytics"), std::to_string(events));
    EXPECT_EQ(figures.at("cash-end"), std::to_string(cash));
    // Without enemy shots the next check would pass even if the page counted both sides together.
    EXPECT_GT(enemyShots, 0) << "the enemies fought back";
    EXPECT_EQ(figures.at("shots"), std::to_string(shots)) << "the player's shots only";
    EXPECT_NE(page.find("Stored profile"), std::string::npos);
}

TEST_F(ReportCommand, ACutLastLineIsSkippedWithAWarning) {
    const auto cut = Dir() / "cut.jsonl";
    std::string text = testing_support::ReadWholeFile(Trace());
    // Cuts into the last object, so its line is no longer valid JSON while those before it stay
    // whole. The size is unsigned: a trace shorter than 20 bytes would wrap around.
    text.resize(text.size() - 20);
    std::ofstream(cut, std::ios::binary) << text;
    // A dash as the output name sends the page to standard output, where the check below looks for
    // it.
    const ToolRun run = RunTool({"report", "--trace", cut.string(), "--out", "-"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("not JSON objects and were skipped"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("data-figure='won'"), std::string::npos);
}

TEST_F(ReportCommand, FailuresAreReportedAndExitNonZero) {
    const auto empty = Dir() / "empty.jsonl";
    std::ofstream(empty) << "not a trace\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string says;
        std::string redirections{};
    };
    // Texts with no trace line in them: blank lines, garbage, random bytes.
    const auto blank = Dir() / "blank.jsonl", garbage = Dir() / "garbage.jsonl", noise = Dir() / "noise.jsonl";
    std::ofstream(blank) << "\n\n";
    std::ofstream(garbage) << "garbage\n\n";
    {
        std::ofstream out(noise, std::ios::binary);
        std::uint32_t x = 2463534242u;
        for (int i = 0; i < 200000; ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            out.put(static_cast<char>(x));
        }
    }
    // One line longer than any the game writes, after a good one; and a file larger than any run's trace
    // (sparse: it takes no room, and it is refused before a byte of it is read).
    const auto longLine = Dir() / "long.jsonl", huge = Dir() / "huge.jsonl";
    std::ofstream(longLine) << R"({"kind":"log"})" << "\n" << std::string(2 << 20, ' ') << "{}\n";
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, std::uintmax_t{600} << 20);
    const Case cases[] = {
        {{"report", "--trace", blank.string(), "--out", "-"}, "holds no trace line"},
        {{"report", "--trace", garbage.string(), "--out", "-"}, "holds no trace line"},
        {{"report", "--trace", noise.string(), "--out", "-"}, "holds no trace line"},
        {{"report", "--trace", "-", "--out", "-"}, "the trace from standard input holds no trace line", "< " + blank.string()},
        {{"report", "--trace", longLine.string(), "--out", "-"}, "line 2 is longer than 1048576 bytes"},
        {{"report", "--trace", huge.string(), "--out", "-"}, "is larger than 536870912 bytes"},
        {{"report", "--trace", "/dev/zero", "--out", "-"}, "is not a regular file"},
        {{"report", "--trace", Dir().string(), "--out", "-"}, "is a folder, not a file"},
        {{"report", "--trace", "-", "--out", "-"}, "cannot read the trace from standard input: Is a directory",
         "< " + Dir().string()},
        {{"report", "--trace", "-", "--out", "-"}, "cannot read the trace from standard input: Bad file descriptor", "<&-"},
        {{"report", "--trace", (Dir() / "missing.jsonl").string(), "--out", "-"}, "cannot read the trace"},
        {{"report", "--trace", empty.string(), "--out", "-"}, "holds no trace line"},
        {{"report", "--trace", Trace().string(), "--out", (Dir() / "no" / "such" / "x.html").string()}, "cannot write"},
        {{"report", "--trace", Trace().string(), "--out", Dir().string()}, "cannot write " + Dir().string() + ": Is a directory"},
        {{"report", "--trace", Trace().string(), "--data-dir", (Dir() / "nothing").string(), "--out", "-"},
         "cannot read the preferences"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.arguments, {.redirections = c.redirections});
        EXPECT_EQ(run.status, 1) << c.arguments[2];
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

// A page that cannot be written whole (here past the file size the shell allows) leaves the
// page that was there as it was, and no piece of the new one beside it.
TEST_F(ReportCommand, APageThatCannotBeWrittenWholeLeavesTheOldOne) {
    // A folder of its own, so that the listing below shows just what this run left.
    testing_support::TempDir folder;
    const auto out = folder.Path() / "kept.html";
    std::ofstream(out) << "the old page\n";
    outpost_tests::RunHow limited;
    // The signal's default action would kill the program. An ignored signal stays ignored across
    // exec, so the tool sees the write fail with "File too large". The limit also covers the files
    // that catch its output, which the short message fits into.
    limited.setup = "trap '' XFSZ; ulimit -f 1";  // a write past the size fails instead of ending the program
    const ToolRun run = RunTool({"report", "--trace", Trace().string(), "--out", out.string()}, limited);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("cannot write " + out.string() + ": File too large"), std::string::npos) << run.err;
    EXPECT_EQ(testing_support::ReadWholeFile(out), "the old page\n");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"kept.html"});

    // The same command without the limit succeeds, so the failure above came from the limit, and
    // an existing page can be replaced.
    const ToolRun whole = RunTool({"report", "--trace", Trace().string(), "--out", out.string()});
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_NE(testing_support::ReadWholeFile(out).find("<html"), std::string::npos);
}

// A page written over an old one keeps the old one's permissions (a page kept private stays
// private, one a web server shows stays readable); a new page gets what the user's mask allows.
TEST_F(ReportCommand, AReplacedPageKeepsItsPermissionsAndANewOneFollowsTheMask) {
    testing_support::TempDir folder;
    for (const std::filesystem::perms mode : {std::filesystem::perms(0600), std::filesystem::perms(0640),
                                              std::filesystem::perms(0755), std::filesystem::perms(0444)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const auto out = folder.Path() / "page.html";
        std::filesystem::remove(out);
        std::ofstream(out) << "the old page\n";
        std::filesystem::permissions(out, mode);
        const ToolRun run = RunTool({"report", "--trace", Trace().string(), "--out", out.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(testing_support::ReadWholeFile(out).find("<html"), std::string::npos);
        EXPECT_EQ(std::filesystem::status(out).permissions(), mode);
    }
    const auto fresh = folder.Path() / "new.html";
    outpost_tests::RunHow masked;
    masked.setup = "umask 027";
    const ToolRun run = RunTool({"report", "--trace", Trace().string(), "--out", fresh.string()}, masked);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::filesystem::status(fresh).permissions(), std::filesystem::perms(0640));
}

// A trace is a file anybody may write: mission times at the ends of the
// double's range must still give a page, and a length that cannot be drawn
// is left out of the plot with a word on the page.
TEST(ReportPlots, MissionTimesAtTheEndsOfTheDoublesRangeStillGiveAPage) {
    // The times are kept as text and go into the trace exactly as spelled here.
    struct Case {
        const char* start;
        const char* end;
        bool drawn;  // else left out, with the note
        const char* mean;
    };
    const Case cases[] = {
        {"0", "1.79e308", true, "<td data-figure='mean-length'>1.79e+308</td>"},  // the plot's headroom passes the largest double
        {"0", "1e308", true, "<td data-figure='mean-length'>1e+308</td>"},
        {"-1e308", "1e308", false, "<td data-figure='mean-length'>-</td>"},  // the length itself is infinite
        {"10", "5", false, "<td data-figure='mean-length'>-</td>"},          // the result before the start
    };
    testing_support::TempDir dir;
    outpost_tests::RunHow bounded;
    bounded.limit = std::chrono::seconds(10);  // a page of two lines takes milliseconds
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " to " + c.end);
        const auto trace = dir.Path() / "huge.jsonl";
        // The name is reused, so each case truncates the last one's trace. The two events make one
        // won mission of length end minus start: 10 and 5 give -5, and -1e308 and 1e308 give
        // 2e308, past the largest double.
        std::ofstream(trace, std::ios::binary | std::ios::trunc)
            << R"({"t":)" << c.start << R"(,"kind":"analytics","event":"level_start"})" << '\n'
            << R"({"t":)" << c.end << R"(,"kind":"analytics","event":"level_complete"})" << '\n';
        const auto out = dir.Path() / "huge.html";
        const ToolRun run = RunTool({"report", "--trace", trace.string(), "--out", out.string()}, bounded);
        ASSERT_FALSE(run.timedOut);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string page = testing_support::ReadWholeFile(out);
        // The closing tag shows that the page was written to its end.
        EXPECT_TRUE(page.ends_with("</html>\n"));
        // Bar and note exclude each other: a drawn case must have the bar and lack the note, the
        // others the reverse.
        EXPECT_EQ(page.find("<rect class='won'") != std::string::npos, c.drawn);
        EXPECT_EQ(page.find("left out of this plot") != std::string::npos, !c.drawn);
        EXPECT_NE(page.find(c.mean), std::string::npos) << "the mean is over the lengths the plot draws";
        // Written out in full, 1e308 has 309 digits, so a run of 20 gives away fixed notation.
        EXPECT_FALSE(std::regex_search(page, std::regex("[0-9]{20}"))) << "a number in exponent form, not hundreds of digits";
    }
}

}  // namespace
