// Whole starts of the game (`outpost play` as a process) against the
// promo-server program over HTTPS: a first start downloads and stores the
// catalogue and caches its pictures, a second asks only for the version,
// a new version is downloaded again into a renewed cache; a certificate the
// game does not trust and plain HTTP off loopback give no catalogue.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <set>

#include "CatalogueState.h"
#include "Processes.h"
#include "engine/core/Hash.h"

namespace e2e {
namespace {

class Starts : public ::testing::Test {
protected:
    // Loopback only: a proxy from the environment must never see these requests.
    void SetUp() override { setenv("no_proxy", "*", 1); }
    std::filesystem::path Trace(const std::string& name) const { return traces_.Path() / name; }

    testing_support::TempDir traces_;
};

std::vector<std::string> Since(const std::vector<std::string>& lines, std::size_t from) {
    return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())), lines.end()};
}

std::size_t FirstIndexStarting(const std::vector<std::string>& lines, const std::string& start) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].starts_with(start)) return i;
    return lines.size();
}

std::string GenreRequest(int genre) {
    return "GET /crossPromos.json?orderBy=\"gameGenre\"&equalTo=" + std::to_string(genre) + " 200 ";
}

// Every cached picture has the hash its record gives; returns how many there are.
std::size_t CheckCache(const std::filesystem::path& dataDir, const ServedCatalogue& catalogue) {
    std::size_t files = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir / "CrossPromoAds", error)) {
        const std::string name = entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(engine::Sha1Hex(bytes), catalogue.PictureHash(name)) << name;
        ++files;
    }
    return files;
}

TEST_F(Starts, FirstSecondAndNewVersionStarts) {
    ServedCatalogue catalogue;
    PromoServerProcess server(catalogue.Path());
    ASSERT_FALSE(server.url().empty()) << server.error();
    testing_support::TempDir data;

    // First start: version, the primary genre, the other genre, pictures.
    const Finished first = PlayAgainst(server, data.Path(), Trace("first.jsonl"));
    ASSERT_EQ(first.status, 0) << first.err;
    StoredCatalogue stored = ReadStored(data.Path());
    ASSERT_TRUE(stored.records) << stored.text.value_or("(absent)");
    // The other genres' records go in front of the primary genre's.
    std::vector<std::string> expected = catalogue.GenreRecords(OTHER_GENRE);
    for (const std::string& record : catalogue.GenreRecords(PRIMARY_GENRE)) expected.push_back(record);
    EXPECT_EQ(*stored.records, expected);
    EXPECT_EQ(stored.version, 1);
    EXPECT_FALSE(stored.tempVersion);
    EXPECT_GT(CheckCache(data.Path(), catalogue), 0u);
    const std::vector<std::string> log = server.LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(log.front().starts_with("GET /version.json 200 ")) << log.front();
    const std::size_t primary = FirstIndexStarting(log, GenreRequest(PRIMARY_GENRE));
    const std::size_t picture = FirstIndexStarting(log, "GET /pictures/");
    ASSERT_LT(primary, log.size());
    EXPECT_LT(FirstIndexStarting(log, GenreRequest(OTHER_GENRE)), log.size());
    EXPECT_LT(primary, picture) << "pictures come from the records";
    ASSERT_LT(picture, log.size());
    EXPECT_NE(log[picture].find(" 200 "), std::string::npos) << log[picture];
    const std::string firstLine = CatalogueLine(first.out);
    EXPECT_TRUE(firstLine.starts_with("catalogue: " + server.url() + ", 3 promotions, ")) << firstLine;
    EXPECT_EQ(firstLine.find(" 0 pictures downloaded"), std::string::npos) << firstLine;

    // Second start, the version unchanged: no document but the version; the pictures cached
    // come from the cache, and only those of records new to this start are downloaded.
    std::set<std::string> cached;
    for (const auto& entry : std::filesystem::directory_iterator(data.Path() / "CrossPromoAds"))
        cached.insert(entry.path().filename().string());
    const std::size_t before = server.LogLines().size();
    const Finished second = PlayAgainst(server, data.Path(), Trace("second.jsonl"));
    ASSERT_EQ(second.status, 0) << second.err;
    const std::vector<std::string> secondLog = Since(server.LogLines(), before);
    ASSERT_FALSE(secondLog.empty());
    EXPECT_TRUE(secondLog.front().starts_with("GET /version.json 200 ")) << secondLog.front();
    for (std::size_t i = 1; i < secondLog.size(); ++i) {
        const std::string& line = secondLog[i];
        ASSERT_TRUE(line.starts_with("GET /pictures/")) << line;
        const std::string name = catalogue.CacheNameOf(line.substr(4, line.find(' ', 4) - 4));
        EXPECT_FALSE(name.empty()) << line;
        EXPECT_EQ(cached.count(name), 0u) << "a cached picture was downloaded again: " << line;
    }
    EXPECT_EQ(ReadStored(data.Path()).text, stored.text);
    const std::string secondLine = CatalogueLine(second.out);
    EXPECT_NE(secondLine.find(", " + std::to_string(secondLog.size() - 1) + " picture"), std::string::npos)
        << secondLine << " against " << secondLog.size() - 1 << " picture requests";
    EXPECT_EQ(secondLine.find(" 0 from the cache"), std::string::npos) << secondLine;

    // A new version: downloaded again, and the cache folder renewed.
    catalogue.Bump(2);
    std::ofstream(data.Path() / "CrossPromoAds" / "left-from-before") << "x";
    const std::size_t beforeBump = server.LogLines().size();
    const Finished bumped = PlayAgainst(server, data.Path(), Trace("bumped.jsonl"));
    ASSERT_EQ(bumped.status, 0) << bumped.err;
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "CrossPromoAds" / "left-from-before"));
    stored = ReadStored(data.Path());
    expected = catalogue.GenreRecords(OTHER_GENRE);
    for (const std::string& record : catalogue.GenreRecords(PRIMARY_GENRE)) expected.push_back(record);
    EXPECT_EQ(stored.records, expected);
    EXPECT_EQ(stored.version, 2);
    EXPECT_GT(CheckCache(data.Path(), catalogue), 0u);
    const std::vector<std::string> bumpLog = Since(server.LogLines(), beforeBump);
    EXPECT_LT(FirstIndexStarting(bumpLog, GenreRequest(PRIMARY_GENRE)), bumpLog.size());
    EXPECT_LT(FirstIndexStarting(bumpLog, "GET /pictures/"), bumpLog.size());
}

TEST_F(Starts, AServerTheGameDoesNotTrustGivesNoCatalogueAndTheMenuStillComes) {
    ServedCatalogue catalogue, other;
    PromoServerProcess server(catalogue.Path());
    PromoServerProcess stranger(other.Path());  // its own certificate, made apart
    ASSERT_FALSE(server.url().empty()) << server.error();
    ASSERT_FALSE(stranger.url().empty()) << stranger.error();
    struct Case {
        const char* what;
        std::vector<std::string> trust;
    };
    const Case cases[] = {
        {"the system's authorities", {}},
        {"another server's certificate", {"--ca-file", stranger.caFile()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir data;
        const auto trace = Trace("untrusted.jsonl");
        std::vector<std::string> arguments = {"play", "--missions", "1", "--catalogue", server.url(), "--data-dir",
                                              data.Path().string(), "--trace", trace.string(), "--web-timeout-ms",
                                              WEB_TIMEOUT_MS};
        arguments.insert(arguments.end(), c.trust.begin(), c.trust.end());
        const Finished run = RunOutpost(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(MenuLoadedAt(trace)) << "the menu came";
        EXPECT_TRUE(CatalogueLine(run.out).starts_with("catalogue: " + server.url() + ", 0 promotions, 0 pictures downloaded"))
            << CatalogueLine(run.out);
        EXPECT_NE(CatalogueLine(run.out).find("(no catalogue this start: the genre query failed: SSL certificate problem"),
                  std::string::npos)
            << CatalogueLine(run.out);
        EXPECT_FALSE(ReadStored(data.Path()).text);
        EXPECT_TRUE(server.LogLines().empty()) << "no request got past the handshake: " << server.LogLines().front();
    }
}

TEST_F(Starts, PlainHttpIsTakenOnLoopbackOnly) {
    ServedCatalogue catalogue;
    PromoServerProcess server(catalogue.Path(), {"--http"});
    ASSERT_FALSE(server.url().empty()) << server.error();
    ASSERT_TRUE(server.url().starts_with("http://127.0.0.1:")) << server.url();
    testing_support::TempDir data;
    const Finished loopback = PlayAgainst(server, data.Path(), Trace("http.jsonl"));
    ASSERT_EQ(loopback.status, 0) << loopback.err;
    EXPECT_TRUE(CatalogueLine(loopback.out).starts_with("catalogue: " + server.url() + ", 3 promotions, "))
        << CatalogueLine(loopback.out);
    EXPECT_TRUE(ReadStored(data.Path()).records);

    for (const char* url : {"http://promo.example.org/", "http://10.0.0.1:8080/", "http://127.0.0.1.example.org/"}) {
        SCOPED_TRACE(url);
        const Finished refused = RunOutpost({"play", "--missions", "1", "--catalogue", url});
        EXPECT_EQ(refused.status, 2) << "the command line is what is wrong";
        EXPECT_NE(refused.err.find("may use http only on loopback"), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out.find("missions won"), std::string::npos) << "nothing was played";
    }
}

std::string LeftIn(const std::filesystem::path& folder) {
    std::string left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) left += " " + entry.path().string();
    return left;
}

// Waits until `folder` holds an entry for which `made` holds; false on the deadline.
template <typename Made>
bool AppearsIn(const std::filesystem::path& folder, Made made) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (made(entry.path())) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

int CashBefore(const std::string& summary) {
    const std::size_t at = summary.find("cash: ");
    return at == std::string::npos ? -1 : std::atoi(summary.c_str() + at + 6);
}

int CashAfter(const std::string& summary) {
    const std::size_t at = summary.find(" -> ", summary.find("cash: "));
    return at == std::string::npos ? -1 : std::atoi(summary.c_str() + at + 4);
}

// A signal ends a run as a quit does, and then ends the process by that signal: the summary
// so far is printed, the progress is kept in a kept profile, and nothing the run made for
// itself (a temporary profile, the embedded catalogue's certificate and key) is left behind.
TEST_F(Starts, ARunEndedByASignalStopsAsAQuitDoesAndLeavesNothingBehind) {
    struct Case {
        const char* name;
        int signal;
        bool offline;
        bool keptProfile;
    };
    for (const Case& c : {Case{"SIGTERM", SIGTERM, false, false}, Case{"SIGINT", SIGINT, true, true},
                          Case{"SIGHUP", SIGHUP, true, false}}) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir temporary, data;
        std::vector<std::string> arguments = {"play", "--missions", "100000"};
        if (c.offline) arguments.push_back("--offline");
        if (c.keptProfile) arguments.insert(arguments.end(), {"--data-dir", data.Path().string()});
        Child play(OUTPOST_BINARY_DIR "/apps/outpost/outpost", arguments, {"TMPDIR=" + temporary.Path().string()});
        ASSERT_TRUE(play.started());
        ASSERT_TRUE(AppearsIn(c.keptProfile ? data.Path() : temporary.Path(), [&](const std::filesystem::path& made) {
            if (c.keptProfile) return made.filename() == "prefs.sqlite";
            return std::filesystem::exists(made / (c.offline ? "prefs.sqlite" : "promo-server.key"));
        })) << "the run made its " << (c.offline ? "profile" : "certificate");
        // Some missions in, so that there is progress to keep.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const int status = play.SignalAndWait(c.signal, std::chrono::seconds(30));
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        const std::string summary = play.Output();
        EXPECT_NE(summary.find(std::string("stopped: stopped by ") + c.name), std::string::npos) << summary;
        EXPECT_EQ(LeftIn(temporary.Path()), "") << "left behind";
        if (c.keptProfile) {
            const Finished next = RunOutpost({"play", "--offline", "--missions", "1", "--data-dir", data.Path().string()});
            ASSERT_EQ(next.status, 0) << next.err;
            EXPECT_EQ(CashBefore(next.out), CashAfter(summary)) << "the stopped run's cash was kept";
        }
    }
}

// A frame that waits for the network cannot stop at its end: a second signal ends the process
// at once. A signal the run was started ignoring (nohup) stays ignored.
TEST_F(Starts, ASecondSignalEndsAtOnceAndAnIgnoredOneStaysIgnored) {
    const ServedCatalogue catalogue;
    testing_support::TempDir data;
    PromoServerProcess server(catalogue.Path(), {"--fault", "/*=stall"});
    ASSERT_FALSE(server.url().empty()) << server.error();
    const std::string outpost = OUTPOST_BINARY_DIR "/apps/outpost/outpost";
    Child play("/bin/sh",
               {"-c", "trap '' HUP; exec \"$0\" \"$@\"", outpost, "play", "--missions", "100000", "--catalogue",
                server.url(), "--ca-file", server.caFile(), "--web-timeout-ms", "600000", "--data-dir", data.Path().string()});
    ASSERT_TRUE(play.started());
    // Every answer stalls, so the first request the game waits for holds its frame.
    ASSERT_TRUE(AppearsIn(data.Path(), [](const std::filesystem::path& made) { return made.filename() == "prefs.sqlite"; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    play.Signal(SIGHUP);
    play.Signal(SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(play.Running()) << "the first signal waits for the end of the frame";
    const int status = play.SignalAndWait(SIGTERM, std::chrono::seconds(10));
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

}  // namespace
}  // namespace e2e
