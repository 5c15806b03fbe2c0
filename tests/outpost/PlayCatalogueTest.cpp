// `outpost play` against a catalogue backend on loopback, through the real
// web transport: More Games from the served catalogue, the catalogue stored,
// the pictures cached, the store links; a bad address is refused.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <cstdlib>
#include <thread>

#include <nlohmann/json.hpp>

#include "RunTool.h"
#include "engine/image/Png.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"

namespace play_catalogue {
namespace {

using outpost_tests::RunTool;

// Runs whole games against a small HTTP server in the test process and reads the outcome from the
// trace, the data folder, the stored preferences and the summary line. The fixture binds a free
// port, serves a version, genre queries and pictures from its own thread, and lets ServeGenre
// replace the genre answer before a run. PictureBody supplies the PNG, a 6 by 3 texture, that
// answers each picture request. Later tests do without this server: they play the embedded sample,
// or give addresses and certificate files that must be refused before the run starts.
std::string PictureBody() {
    engine::Texture2D texture(6, 3);
    texture.SetPixel(1, 1, {10, 200, 30, 255});
    const auto bytes = engine::Png::Encode(texture);
    return std::string(bytes.begin(), bytes.end());
}

// The order is fixed: SetUp registers the handlers, binds and then starts the thread; TearDown
// stops the server and joins. The handlers use this object's fields, so the thread must be
// finished before they are destroyed.
class LoopbackCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Get("/version.json", [](const httplib::Request&, httplib::Response& res) { res.set_content("4", "application/json"); });
        server_.Get("/crossPromos.json", [this](const httplib::Request& req, httplib::Response& res) {
            // A unique_lock, because it is let go early below. It is held while status and body
            // are copied into the answer, so the two belong together.
            std::unique_lock served(genreMutex_);
            // An empty body means no replacement is set, so an empty answer cannot be served this
            // way and the status set with it would be ignored.
            if (!genreBody_.empty()) {
                res.status = genreStatus_;
                res.set_content(genreBody_, "application/json");
                return;
            }
            // The rest of the handler touches no guarded field, so the lock need not be held while
            // the records are built.
            served.unlock();
            nlohmann::ordered_json answer = nlohmann::ordered_json::object();
            // The value of orderBy carries its own quotation marks. A query that asks for anything
            // else gets an empty object, so a wrongly formed query shows up as no promotions.
            if (req.get_param_value("equalTo") == "3" && req.get_param_value("orderBy") == "\"gameGenre\"") {
                for (int id : {21, 22, 23}) {
                    auto image = [&](const char* slot) {
                        // For 21 and "b" this gives /img/21b.png, a path the picture handler below
                        // matches. Url needs port_, which is set by the time a request can arrive.
                        return nlohmann::ordered_json{{"imageURL", Url("/img/" + std::to_string(id) + slot + ".png")}, {"hash", ""}};
                    };
                    answer[std::to_string(id)] = {{"_id", id}, {"_isEnabled", true}, {"androidID", "com.loop.game" + std::to_string(id)},
                                                  {"appleID", ""}, {"gameName", "Loop"}, {"gameGenre", 3},
                                                  {"bannerImage", image("b")}, {"listItemImage", image("l")}, {"iconImage", image("i")}};
                }
            }
            res.set_content(answer.dump(), "application/json");
        });
        server_.Get(R"(/img/.*)", [](const httplib::Request&, httplib::Response& res) { res.set_content(PictureBody(), "image/png"); });
        // Binding before the thread starts settles port_ first, so neither the handlers nor the
        // tests can see the initial -1.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    void TearDown() override {
        // stop makes listen_after_bind return, and only then can join finish. Destroying a thread
        // that is still joinable would end the test program.
        server_.stop();
        // GoogleTest calls TearDown even after a fatal failure in SetUp, and then no thread was
        // started.
        if (thread_.joinable()) thread_.join();
    }
    // The path must begin with a slash; Url("/") gives the base address passed to --catalogue.
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    httplib::Server server_;
    // Set before a run: every genre query is answered so instead of with the three games. Under
    // the lock: the server's threads read them, and a run's last answer may still be on its way.
    void ServeGenre(int status, std::string body) {
        // One lock covers both fields, so a handler cannot pair the new status with the old body.
        const std::lock_guard held(genreMutex_);
        genreStatus_ = status;
        genreBody_ = std::move(body);
    }
    std::mutex genreMutex_;
    int genreStatus_ = 200;
    std::string genreBody_;
    int port_ = -1;
    std::thread thread_;
    testing_support::TempDir dir_;
};

TEST_F(LoopbackCatalogue, TheServedCatalogueShowsMoreGamesIsStoredAndCachesItsPictures) {
    const std::string trace = (dir_.Path() / "trace.jsonl").string();
    const auto data = dir_.Path() / "data";
    const auto run = RunTool({"play", "--missions", "1", "--catalogue", Url("/"), "--trace", trace, "--data-dir", data.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    bool listShown = false;
    std::vector<std::string> links;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const auto json = nlohmann::json::parse(line);
        // The kind is tested first because the other fields are read only from entries of that
        // kind; reading a missing key of a const object is undefined.
        if (json["kind"] == "active" && json["object"] == "MoreGamesPanel" && json["active"] == true) listShown = true;
        if (json["kind"] == "url") links.push_back(json["url"]);
    }
    EXPECT_TRUE(listShown) << "the pictures came while the splash was up";
    for (const char* picture : {"21_listItem", "22_listItem", "23_listItem"})
        EXPECT_TRUE(std::filesystem::exists(data / "CrossPromoAds" / picture)) << picture;
    // Stops here if no link was opened, because front() on an empty vector is undefined.
    ASSERT_FALSE(links.empty());
    // The prefix ends before the number, so a link to any one of the three games will do.
    EXPECT_TRUE(links.front().starts_with("market://details?id=com.loop.game")) << links.front();
    // A second run of the tool reads the folder the game has just left. The values are decrypted
    // so that the game identifiers can be found as plain text.
    const auto prefs = RunTool({"prefs", "list", "--data-dir", data.string(), "--decrypt"});
    ASSERT_EQ(prefs.status, 0) << prefs.err;
    for (const char* game : {"com.loop.game21", "com.loop.game22", "com.loop.game23"})
        EXPECT_NE(prefs.out.find(game), std::string::npos) << game;
}

// Returns the text from the first match up to the end of that line, or an empty string if there is
// none. The match need not be at the start of a line. Without a closing newline the count is huge
// and substr cuts it to what is left.
std::string LineStarting(const std::string& text, const std::string& start) {
    const auto at = text.find(start);
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
}

// A catalogue that did not come says why on its line; it read as an empty catalogue served.
TEST_F(LoopbackCatalogue, ACatalogueThatDidNotComeIsNamedOnTheSummaryLine) {
    struct Case {
        int status;
        const char* body;
        const char* why;  // nullptr: a catalogue came, empty
    };
    // The first and last rows send the same body, so only the status tells a failed query from an
    // empty catalogue.
    const Case cases[] = {
        {500, "{}", "the genre query failed: HTTP/1.1 500 Internal Server Error"},
        {200, "<html>", "the genre answer cannot be read: catalogue is not JSON"},
        {200, "{}", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ServeGenre(c.status, c.body);
        const auto run = RunTool({"play", "--missions", "1", "--catalogue", Url("/"), "--web-timeout-ms", "2000"});
        // A catalogue that fails to arrive does not fail the run; the game still plays and exits
        // with 0.
        ASSERT_EQ(run.status, 0) << run.err;
        // Compared as a whole line, so a reason printed for the catalogue that did come empty
        // would fail too.
        std::string expected = "catalogue: " + Url("/") + ", 0 promotions, 0 pictures downloaded, 0 from the cache";
        if (c.why) expected += std::string(" (no catalogue this start: ") + c.why + ")";
        EXPECT_EQ(LineStarting(run.out, "catalogue: "), expected);
    }
}

// The run's temporary folders (profile, the catalogue's certificate) go under TMPDIR,
// which this test points at a folder of its own to see that nothing is left there.
TEST(PlayDefault, ServesTheSampleCatalogueItselfOneSeedGivesOneTraceAndNothingIsLeftBehind) {
    // Two folders, so that the trace files this test asks for are not taken for something left
    // behind.
    testing_support::TempDir traces, temporary;
    // Set after both folders are made, so neither is placed inside the one being watched.
    setenv("TMPDIR", temporary.Path().c_str(), 1);
    std::vector<std::string> summaries, texts;
    for (const char* name : {"first.jsonl", "second.jsonl"}) {
        const std::string trace = (traces.Path() / name).string();
        const auto run = RunTool({"play", "--missions", "1", "--seed", "4", "--trace", trace});
        ASSERT_EQ(run.status, 0) << run.err;
        summaries.push_back(LineStarting(run.out, "catalogue: "));
        texts.push_back(testing_support::ReadWholeFile(trace));
    }
    // Still runs with the changed TMPDIR, so the emptiness check at the end covers offline play as
    // well.
    const auto offline = RunTool({"play", "--missions", "1", "--seed", "4", "--offline"});
    unsetenv("TMPDIR");
    ASSERT_EQ(offline.status, 0) << offline.err;

    // The traces must match byte for byte, so nothing that differs between runs, such as a port or
    // a temporary path, may get into them.
    EXPECT_EQ(texts[0], texts[1]) << "the same seed against the same catalogue";
    EXPECT_EQ(summaries[0], summaries[1]);
    EXPECT_TRUE(summaries[0].starts_with("catalogue: embedded sample, 3 promotions, ")) << summaries[0];
    // The leading blank matters: without it, "10 pictures downloaded" would match as well.
    EXPECT_EQ(summaries[0].find(" 0 pictures downloaded"), std::string::npos) << summaries[0];
    EXPECT_NE(texts[0].find("Downloading image: "), std::string::npos);
    EXPECT_EQ(texts[0].find("Error while downloading image"), std::string::npos);
    EXPECT_NE(texts[0].find(R"("object":"MoreGamesPanel","active":true)"), std::string::npos);
    EXPECT_EQ(LineStarting(offline.out, "catalogue: "), "catalogue: offline, 0 promotions, 0 pictures downloaded, 0 from the cache");
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path())) << "a certificate or profile folder was left";
}

// The transport takes a scheme in any case, so the run does too.
TEST_F(LoopbackCatalogue, AnUpperCaseSchemeReachesTheSameBackend) {
    // Written out by hand because Url gives the scheme in lower case. The summary must repeat the
    // address as typed, and the three promotions show that the server was reached.
    const auto run = RunTool({"play", "--missions", "1", "--catalogue", "HTTP://127.0.0.1:" + std::to_string(port_) + "/"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(LineStarting(run.out, "catalogue: ").starts_with("catalogue: HTTP://127.0.0.1:" + std::to_string(port_) +
                                                                 "/, 3 promotions"))
        << run.out;
}

// What the command line gets wrong is a usage error found before anything is written: an
// earlier trace is left as it was.
class RefusedBeforeTheRun : public ::testing::Test {
protected:
    // Writes the earlier trace before each test. trace_ is already set, since members are
    // initialised before the constructor's body runs.
    RefusedBeforeTheRun() { std::ofstream(trace_) << "{\"earlier\":true}\n"; }
    // Takes its arguments by value because it puts the play options in front. Every refusal must
    // exit with 2, print nothing to standard output and leave the earlier trace unchanged,
    // although --trace names that very file.
    void ExpectRefused(std::vector<std::string> arguments, const std::string& says) {
        arguments.insert(arguments.begin(), {"play", "--missions", "1", "--trace", trace_.string()});
        const auto run = RunTool(arguments);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(testing_support::ReadWholeFile(trace_), "{\"earlier\":true}\n");
    }
    testing_support::TempDir dir_;
    // Must stay below dir_: members are initialised in the order they are declared, and this one
    // uses the folder's path.
    std::filesystem::path trace_ = dir_.Path() / "earlier.jsonl";
};

TEST_F(RefusedBeforeTheRun, ACatalogueAddressTheTransportCouldNotFetch) {
    struct Case {
        const char* url;
        const char* problem;
    };
    // 99999 is a number but lies above 65535, so it gets the same message as "abc".
    for (const Case& c : {Case{"http://127.0.0.1:abc/", "has a port that is not a number from 1 to 65535"},
                          Case{"http://127.0.0.1:99999/", "has a port that is not a number from 1 to 65535"},
                          Case{"not a url", "holds a blank, control character, '?' or '#'"}, Case{"https://:443/", "has no host"},
                          Case{"http://example.com/", "may use http only on loopback"},
                          Case{"ftp://127.0.0.1/", "must start with https://"}}) {
        SCOPED_TRACE(c.url);
        ExpectRefused({"--catalogue", c.url}, std::string("--catalogue: catalogue base URL ") + c.problem + ": \"" + c.url + "\"");
    }
}

// A file the transport would read no certificate from would fail every request on trust.
TEST_F(RefusedBeforeTheRun, ACaFileWithoutACertificate) {
    const auto certificates = testing_support::WriteTestCertificates(dir_.Path());
    const std::filesystem::path empty = dir_.Path() / "empty.pem", garbage = dir_.Path() / "garbage.bin",
                                broken = dir_.Path() / "broken.pem";
    // The braces matter: with parentheses this would declare a stream named empty instead of
    // creating the file.
    std::ofstream{empty};
    std::string bytes(300, '\0');
    // Gives the same bytes on each run: 13 for i = 0, then 252 for i = 1. The factor is odd, so
    // the first 256 bytes take every value once, zero included.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919 + 13) % 256);
    std::ofstream(garbage, std::ios::binary) << bytes;
    std::ofstream(broken) << "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n";
    struct Case {
        std::filesystem::path file;
        const char* problem;
    };
    // A PEM file that holds only a key counts as having no certificate. A block marked as a
    // certificate that cannot be read gets a message of its own.
    for (const Case& c : {Case{empty, "holds no PEM certificate to trust"}, Case{garbage, "holds no PEM certificate to trust"},
                          Case{certificates.serverKeyPem, "holds no PEM certificate to trust"},
                          Case{broken, "holds a PEM block that is not a readable certificate"}}) {
        SCOPED_TRACE(c.file.string());
        ExpectRefused({"--catalogue", "https://127.0.0.1:1/", "--ca-file", c.file.string()},
                      "--ca-file: " + c.file.string() + " " + c.problem);
    }
    // The counterpart to the refusals: the same address with a real CA certificate gets past the
    // option check, and the game plays to the end.
    const auto trusted = RunTool({"play", "--missions", "1", "--catalogue", "https://127.0.0.1:1/", "--ca-file",
                                  certificates.caPem.string()});
    EXPECT_EQ(trusted.status, 0) << trusted.err;
}

TEST(PlayOptions, ACatalogueAddressOfAnotherFormIsRefused) {
    // The last address uses https but has a path after the host, which is refused too. Only the
    // phrase common to these messages is checked.
    for (const char* url : {"ftp://127.0.0.1/", "http://promo.example.org/", "https://promo.example.org/db"}) {
        const auto run = RunTool({"play", "--missions", "1", "--catalogue", url});
        EXPECT_NE(run.status, 0) << url;
        EXPECT_NE(run.err.find("catalogue base URL"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace play_catalogue
