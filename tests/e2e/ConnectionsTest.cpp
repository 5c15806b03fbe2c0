// The promo-server program under clients that misbehave, and across a
// restart: idle and slowloris connections (more of them than the old server
// had threads) never hold a real request, a malformed one is answered at
// once, and with --public-url the pictures of a catalogue a start stored are
// still downloaded after the server came back on another port.
#include <gtest/gtest.h>

#include <httplib.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "CatalogueState.h"
#include "Forwarder.h"
#include "Processes.h"
#include "engine/core/Hash.h"
#include "support/RawSocket.h"

namespace e2e_connections {

using namespace std::chrono_literals;
using testing_support::RawSocket;

int PortOf(const std::string& url) { return std::atoi(url.c_str() + url.rfind(':') + 1); }

// A TLS client that writes what the test gives it, a line at a time if it likes.
class TlsRaw {
public:
    TlsRaw(int port, const std::string& caFile) : socket_(port) {
        context_ = SSL_CTX_new(TLS_client_method());
        SSL_CTX_load_verify_locations(context_, caFile.c_str(), nullptr);
        SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
        timeval limit{2, 0};  // no read in these tests waits longer
        setsockopt(socket_.fd(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ssl_ = SSL_new(context_);
        SSL_set_fd(ssl_, socket_.fd());
        ready_ = socket_.connected() && SSL_connect(ssl_) == 1;
    }
    ~TlsRaw() {
        SSL_free(ssl_);
        SSL_CTX_free(context_);
    }
    bool ready() const { return ready_; }
    bool Send(const std::string& bytes) {
        return ready_ && SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
    }
    std::string ReadUntil(const std::string& text) {
        std::string got;
        char chunk[4096];
        while (ready_ && got.find(text) == std::string::npos) {
            const int n = SSL_read(ssl_, chunk, sizeof chunk);
            if (n <= 0) break;
            got.append(chunk, static_cast<std::size_t>(n));
        }
        return got;
    }

private:
    RawSocket socket_;
    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
    bool ready_ = false;
};

class Connections : public ::testing::Test {
protected:
    void SetUp() override { setenv("no_proxy", "*", 1); }
    e2e::ServedCatalogue catalogue_;
};

TEST_F(Connections, IdleAndSlowlorisClientsNeverHoldARealRequest) {
    e2e::PromoServerProcess server(catalogue_.Path());
    ASSERT_FALSE(server.url().empty()) << server.error();
    const int port = PortOf(server.url());
    std::vector<RawSocket> idle;
    for (int i = 0; i < 300; ++i) idle.emplace_back(port);
    std::vector<std::unique_ptr<TlsRaw>> slow;
    for (int i = 0; i < 100; ++i) {
        slow.push_back(std::make_unique<TlsRaw>(port, server.caFile()));
        ASSERT_TRUE(slow.back()->ready());
        slow.back()->Send("GET /version.json HTTP/1.1\r\nHost: 127.0.0.1\r\n");  // and never the blank line
    }
    httplib::SSLClient client("127.0.0.1", port);
    client.set_ca_cert_path(server.caFile().c_str());
    client.enable_server_certificate_verification(true);
    client.set_connection_timeout(2, 0);
    client.set_read_timeout(2, 0);
    const auto genre = client.Get("/crossPromos.json?orderBy=%22gameGenre%22&equalTo=3");
    ASSERT_TRUE(genre) << "a real request waited on the idle and slow connections: " << httplib::to_string(genre.error());
    EXPECT_EQ(genre->status, 200);
    EXPECT_FALSE(nlohmann::json::parse(genre->body, nullptr, false).empty());
    // Answered while they were all still open, not once their deadlines had emptied the room.
    EXPECT_FALSE(idle.front().PeerHasClosed());
    EXPECT_FALSE(idle.back().PeerHasClosed());
    EXPECT_TRUE(slow.back()->Send("X-Still: here\r\n"));
}

TEST_F(Connections, AMalformedRequestIsAnsweredAtOnceAndLogged) {
    e2e::PromoServerProcess server(catalogue_.Path());
    ASSERT_FALSE(server.url().empty()) << server.error();
    TlsRaw client(PortOf(server.url()), server.caFile());
    ASSERT_TRUE(client.ready());
    client.Send("GET /crossPromos.json?orderBy=\"game Genre\" HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // The read gives up after 2 s: the old server answered only after its 5 s read time-out.
    const std::string answer = client.ReadUntil("}");
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 400 ")) << answer;
    EXPECT_NE(answer.find("{\"error\": "), std::string::npos) << answer;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (server.LogLines().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    ASSERT_FALSE(server.LogLines().empty());
    EXPECT_TRUE(server.LogLines().back().starts_with("GET /crossPromos.json?orderBy=\"game\\x20Genre\" 400 "))
        << server.LogLines().back();
}

// The stored catalogue names its pictures by the public address; the server behind it comes
// back on another port and the next start, the version unchanged, downloads them from there.
TEST_F(Connections, ARestartWithAPublicUrlKeepsTheStoredPicturesWorking) {
    e2e::Forwarder publicAddress;
    ASSERT_GT(publicAddress.port(), 0);
    const std::string url = "https://127.0.0.1:" + std::to_string(publicAddress.port()) + "/";
    const std::vector<std::string> serve = {"--public-url", url};
    testing_support::TempDir data, traces;
    const auto play = [&](const std::string& caFile, const char* trace) {
        return e2e::RunOutpost({"play", "--missions", "1", "--seed", "1", "--catalogue", url, "--ca-file", caFile,
                                "--data-dir", data.Path().string(), "--trace", (traces.Path() / trace).string(),
                                "--web-timeout-ms", e2e::WEB_TIMEOUT_MS});
    };
    int firstPort = 0;
    {
        e2e::PromoServerProcess first(catalogue_.Path(), serve);
        ASSERT_FALSE(first.url().empty()) << first.error();
        firstPort = PortOf(first.url());
        publicAddress.To(firstPort);
        const e2e::Finished run = play(first.caFile(), "first.jsonl");
        ASSERT_EQ(run.status, 0) << run.err;
    }
    const e2e::StoredCatalogue stored = e2e::ReadStored(data.Path());
    ASSERT_TRUE(stored.text);
    EXPECT_NE(stored.text->find(url + "pictures/"), std::string::npos) << "the public address is what is stored";
    // Pictures gone from the cache, so the next start must download them again.
    std::filesystem::remove_all(data.Path() / "CrossPromoAds");

    e2e::PromoServerProcess second(catalogue_.Path(), serve);
    ASSERT_FALSE(second.url().empty()) << second.error();
    ASSERT_NE(PortOf(second.url()), firstPort) << "the restart is on another port";
    publicAddress.To(PortOf(second.url()));
    const e2e::Finished run = play(second.caFile(), "second.jsonl");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string line = e2e::CatalogueLine(run.out);
    EXPECT_EQ(line.find(" 0 pictures downloaded"), std::string::npos) << line;
    std::size_t pictures = 0;
    for (const std::string& logged : second.LogLines()) {
        if (!logged.starts_with("GET /pictures/")) continue;
        ++pictures;
        EXPECT_NE(logged.find(" 200 "), std::string::npos) << logged;
    }
    EXPECT_GT(pictures, 0u);
    std::ifstream trace(traces.Path() / "second.jsonl");
    const std::string text((std::istreambuf_iterator<char>(trace)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("Error while downloading image"), std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(data.Path() / "CrossPromoAds")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(engine::Sha1Hex(bytes), catalogue_.PictureHash(entry.path().filename().string())) << entry.path();
    }
}

}  // namespace e2e_connections
