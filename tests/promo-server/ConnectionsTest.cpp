// The server's connections as clients that misbehave see them: a malformed
// request is answered at once with a JSON body, a client that sends nothing
// or a head a line at a time is cut at its deadline while others are served,
// the cap closes the connection waiting longest, and pictures carry their ETag.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "PromoServer.h"
#include "support/RawSocket.h"
#include "support/TempDir.h"

namespace connections {

using testing_support::RawSocket;
using namespace std::chrono_literals;

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The access log as the server's threads write it and the test reads it, under one lock.
class LockedLog : public std::stringbuf {
public:
    std::string Text() {
        std::lock_guard lock(mutex_);
        return str();
    }

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        std::lock_guard lock(mutex_);
        return std::stringbuf::xsputn(text, count);
    }
    int_type overflow(int_type c) override {
        std::lock_guard lock(mutex_);
        return std::stringbuf::overflow(c);
    }

private:
    std::recursive_mutex mutex_;  // the base's xsputn may call overflow
};

class Plain : public ::testing::Test {
protected:
    void Start(promo::ServerOptions options = {}) {
        WriteFile(dir_.Path() / "database.json", R"({"version": 4, "link": "{{server}}/pictures/a.png"})");
        WriteFile(dir_.Path() / "pictures" / "a.png", "picture-a");
        options.dataDir = dir_.Path();
        options.http = true;
        options.accessLog = &log_;
        server_ = std::make_unique<promo::PromoServer>(options);
        server_->Start();
    }
    // The answer's status and body, read until the server closes or `limit` passes.
    static std::pair<int, std::string> Answer(const std::string& raw) {
        const std::size_t space = raw.find(' ');
        const int status = space == std::string::npos ? 0 : std::atoi(raw.c_str() + space + 1);
        const std::size_t body = raw.find("\r\n\r\n");
        return {status, body == std::string::npos ? "" : raw.substr(body + 4)};
    }
    std::string Get(RawSocket& socket, const std::string& path) {
        socket.Send("GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
        return socket.ReadUntil("\r\n\r\n", 3s);
    }
    testing_support::TempDir dir_;
    LockedLog logged_;
    std::ostream log_{&logged_};
    std::unique_ptr<promo::PromoServer> server_;
};

// Each was answered only when the 5 s read time-out ran out, TRACE and CONNECT with an empty
// 400; a client waiting 2 s at most sees the answer or the fault.
TEST_F(Plain, AMalformedRequestIsAnsweredAtOnceWithAJsonBodyNamingIt) {
    Start();
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"space in the target", "GET /a b.json HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"NUL in the target", std::string("GET /a\0b.json HTTP/1.1\r\nHost: x\r\n\r\n", 35), 400},
        {"CR in the target", "GET /a\rb.json HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"LF in the target", "GET /a\nb.json HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"a 70 KB target", "GET /" + std::string(70 * 1024, 'a') + ".json HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"a 20 KB header", "GET /version.json HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(20 * 1024, 'p') + "\r\n\r\n", 431},
        {"TRACE", "TRACE /version.json HTTP/1.1\r\nHost: x\r\n\r\n", 405},
        {"CONNECT", "CONNECT 127.0.0.1:443 HTTP/1.1\r\nHost: x\r\n\r\n", 405},
        {"a body past the limit", "POST /version.json HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n" +
                                      std::string(100000, 'b'), 413},
        {"no target", "GET  HTTP/1.1\r\nHost: x\r\n\r\n", 400},
    };
    const auto began = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawSocket socket(server_->port());
        ASSERT_TRUE(socket.connected());
        socket.Send(c.request);
        const std::string raw = socket.ReadUntil("}", 2s);
        const auto [status, body] = Answer(raw);
        EXPECT_EQ(status, c.status) << raw.substr(0, 200);
        const auto parsed = nlohmann::json::parse(body, nullptr, false);
        EXPECT_TRUE(parsed.is_object() && parsed["error"].is_string()) << body;
    }
    // A line is written once its answer is out, which may be just after the client read it.
    const auto counted = [&] {
        const std::string text = logged_.Text();
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    };
    for (int wait = 0; wait < 200 && counted() < std::size(cases); ++wait) std::this_thread::sleep_for(10ms);
    server_->Stop();
    const double lifetime = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    // One line each (in the order the answers went out), with its status, and a duration that
    // is the request's own: never longer than the server has been serving (one measured from a
    // start never set read as days).
    std::vector<int> statuses, expected;
    for (const Case& c : cases) expected.push_back(c.status);
    std::istringstream lines(logged_.Text());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream tail(line.substr(line.rfind(' ', line.rfind(' ', line.rfind(' ') - 1) - 1)));
        int status = 0;
        std::size_t bytes = 0;
        std::string ms;
        tail >> status >> bytes >> ms;
        statuses.push_back(status);
        EXPECT_LE(std::atof(ms.c_str()), lifetime) << line.substr(0, 120);
    }
    std::sort(statuses.begin(), statuses.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(statuses, expected);
    EXPECT_EQ(logged_.Text().find("X-Pad"), std::string::npos) << "a header line is no request target";
}

TEST_F(Plain, DeadlinesEndSilentAndSlowClientsWhileOthersAreServed) {
    promo::ServerOptions options;
    options.deadlines.head = 300ms;
    options.deadlines.idle = 600ms;
    Start(options);
    std::vector<RawSocket> silent;
    for (int i = 0; i < 50; ++i) silent.emplace_back(server_->port());
    RawSocket slow(server_->port());
    slow.Send("GET /version.json HTTP/1.1\r\n");
    // While they wait, a real request is served.
    RawSocket real(server_->port());
    std::string raw = Get(real, "/version.json");
    if (!raw.ends_with("4")) raw += real.ReadUntil("4", 1s);
    const auto [status, body] = Answer(raw);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body, "4");
    EXPECT_FALSE(silent.front().PeerHasClosed()) << "served without waiting them out";

    // A header line every 100 ms never completes the head: cut at the head's deadline.
    bool cut = false;
    for (int line = 0; line < 30 && !cut; ++line) {
        cut = !slow.Send("X-Slow: " + std::to_string(line) + "\r\n") || slow.PeerHasClosed();
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(cut) << "a head sent a line at a time outlived its deadline";
    for (RawSocket& socket : silent) {
        socket.ReadUntilClosed(3s);
        EXPECT_TRUE(socket.closedByPeer()) << "a connection that never sent a byte stayed open";
    }
    // A kept-alive connection waiting for its next request ends at the idle deadline.
    real.ReadUntilClosed(3s);
    EXPECT_TRUE(real.closedByPeer());
}

TEST_F(Plain, PastTheCapTheConnectionWaitingLongestIsClosed) {
    promo::ServerOptions options;
    options.maxConnections = 3;
    Start(options);
    RawSocket first(server_->port()), second(server_->port()), third(server_->port());
    std::this_thread::sleep_for(100ms);  // all three accepted and waiting, in this order
    RawSocket fourth(server_->port());
    EXPECT_EQ(Answer(Get(fourth, "/version.json")).first, 200) << "the newcomer is served";
    first.ReadUntilClosed(2s);
    EXPECT_TRUE(first.closedByPeer()) << "the one waiting longest made room";
    EXPECT_FALSE(second.PeerHasClosed());
    EXPECT_FALSE(third.PeerHasClosed());

    // The fourth, answered, now waits at the end of the line: the next newcomer closes the second.
    RawSocket fifth(server_->port());
    EXPECT_EQ(Answer(Get(fifth, "/version.json")).first, 200);
    second.ReadUntilClosed(2s);
    EXPECT_TRUE(second.closedByPeer());
    EXPECT_FALSE(third.PeerHasClosed());
    EXPECT_FALSE(fourth.PeerHasClosed());
}

TEST_F(Plain, PicturesCarryTheirETagAndTheAddressIsThePublicOne) {
    promo::ServerOptions options;
    options.publicAddress = "https://promo.example:8443";
    Start(options);
    httplib::Client client("127.0.0.1", server_->port());
    EXPECT_EQ(client.Get("/link.json")->body, "\"https://promo.example:8443/pictures/a.png\"")
        << "the address given, not the port this start got";
    const auto picture = client.Get("/pictures/a.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->body, "picture-a");
    const std::string etag = picture->get_header_value("ETag");
    EXPECT_FALSE(etag.empty());
    EXPECT_FALSE(picture->get_header_value("Cache-Control").empty());
    const auto unchanged = client.Get("/pictures/a.png", {{"If-None-Match", etag}});
    EXPECT_EQ(unchanged->status, 304);
    EXPECT_TRUE(unchanged->body.empty());

    WriteFile(dir_.Path() / "pictures" / "a.png", "picture-a, drawn again");
    const auto changed = client.Get("/pictures/a.png", {{"If-None-Match", etag}});
    EXPECT_EQ(changed->status, 200) << "served from memory only while the file is unchanged";
    EXPECT_EQ(changed->body, "picture-a, drawn again");
    EXPECT_NE(changed->get_header_value("ETag"), etag);
}

}  // namespace connections

namespace public_url {

// --public-url takes an http or https address; whatever else it is given is a usage error
// rather than a text written into every picture URL.
TEST(PublicUrl, AnHttpOrHttpsAddressWithoutItsFinalSlashElseAProblem) {
    struct Case {
        const char* given;
        const char* address;  // "" when refused
    };
    const Case cases[] = {
        {"https://127.0.0.1:8443/", "https://127.0.0.1:8443"},
        {"http://promo.local", "http://promo.local"},
        {"https://cdn.example/catalogue//", "https://cdn.example/catalogue"},
        {"ftp://promo.local", ""},
        {"promo.local:8443", ""},
        {"https://", ""},
        {"https:///pictures", ""},
        {"https://a b", ""},
        {"https://a\r\nX-Injected: 1", ""},
        {"https://a\"b", ""},
        {"https://a?x=1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        std::string problem;
        EXPECT_EQ(promo::PublicAddress(c.given, problem), c.address);
        EXPECT_EQ(problem.empty(), *c.address != '\0');
    }
}

}  // namespace public_url
