// CurlTransport against real HTTP and HTTPS servers on 127.0.0.1.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <thread>
#include <chrono>
#include <algorithm>

#include "WebTestServer.h"
#include "engine/core/Debug.h"
#include "engine/web/CurlTransport.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"

using engine::CurlTransport;
using engine::WebRequest;
using engine::WebSettings;
using web_test::PollUntilDone;
using web_test::WebTestServer;
using RequestPtr = std::shared_ptr<WebRequest>;

namespace {

// Drives a CurlTransport against servers running in this same process and checks what each
// WebRequest holds at its end: error, status and body. Start only hands a request over; it
// finishes in a later Poll, or when the transport is destroyed. Tests that need several requests
// at once keep one transport, call Get and poll it themselves, mostly through PollUntilDone, while
// Fetch does all of this for a single request on a transport of its own. The TLS fixture further
// down adds certificate files and reuses the same helpers.
class CurlTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::SetStderrEnabled(false);
        // Loopback only: a proxy from the environment must never see these requests.
        setenv("no_proxy", "*", 1);
    }

    // Nothing is polled here, so the caller must poll the transport to see an end. The caller
    // shares ownership of the request and can read its outcome after the transport is gone.
    RequestPtr Get(CurlTransport& transport, const std::string& url) {
        auto request = std::make_shared<WebRequest>(url);
        transport.Start(request);
        return request;
    }

    // Runs one request to its end; fails the test if it does not end in time.
    RequestPtr Fetch(const WebSettings& settings, const std::string& url) {
        // Lives only for this call. A request that ran out of time is cancelled by the destructor,
        // so the caller then sees it done with the error "request cancelled".
        CurlTransport transport(settings);
        auto request = Get(transport, url);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so compiles
        // only in functions returning void.
        EXPECT_TRUE(PollUntilDone(transport, {request})) << url;
        EXPECT_EQ(transport.InFlight(), 0u);
        return request;
    }
};

TEST_F(CurlTransportTest, BinaryBodyArrivesWhole) {
    // Declared before the transport and therefore destroyed after it, so the server outlives every
    // transfer.
    WebTestServer server;
    WebSettings settings;
    settings.userAgent = "OutpostStrikeTest/1.0";
    CurlTransport transport(settings);
    auto body = Get(transport, server.Url("/bytes/300000"));
    auto agent = Get(transport, server.Url("/agent"));
    EXPECT_FALSE(body->isDone) << "completes in Poll, never in Start";
    EXPECT_EQ(transport.InFlight(), 2u);

    ASSERT_TRUE(PollUntilDone(transport, {body, agent}));
    EXPECT_EQ(body->error, "");
    EXPECT_EQ(body->status, 200);
    // The pattern runs 0, 7, 14 and so on modulo 256 and repeats every 256 bytes. A lost piece of
    // another length shifts what follows; a lost multiple of 256 shows only in the total length.
    // The zero bytes in it also catch a body treated as a C string.
    EXPECT_EQ(body->Text(), web_test::PatternBody(300000));
    EXPECT_EQ(agent->Text(), "OutpostStrikeTest/1.0");
    EXPECT_EQ(transport.InFlight(), 0u);
}

TEST_F(CurlTransportTest, StatusOf400OrMoreIsAnErrorWithTheBodyKept) {
    struct Case {
        long status;
        std::string error;
    };
    // The expected error is the whole status line as the server sends it, reason phrase included.
    // Request i belongs to case i throughout.
    const std::vector<Case> cases = {
        {200, ""},
        {204, ""},
        {400, "HTTP/1.1 400 Bad Request"},
        {404, "HTTP/1.1 404 Not Found"},
        {500, "HTTP/1.1 500 Internal Server Error"},
        {503, "HTTP/1.1 503 Service Unavailable"},
    };
    WebTestServer server;
    CurlTransport transport;
    std::vector<RequestPtr> requests;
    for (const auto& c : cases) requests.push_back(Get(transport, server.Url("/status/" + std::to_string(c.status))));
    ASSERT_TRUE(PollUntilDone(transport, requests));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].status);
        EXPECT_EQ(requests[i]->status, cases[i].status);
        EXPECT_EQ(requests[i]->error, cases[i].error);
        // Failed() has to agree with the error text: 200 and 204 leave both unset, the four others
        // set both.
        EXPECT_EQ(requests[i]->Failed(), !cases[i].error.empty());
        // 204 carries no body by definition.
        if (cases[i].status != 204) {
            EXPECT_EQ(requests[i]->Text(), "status body " + std::to_string(cases[i].status));
        }
    }
}

TEST_F(CurlTransportTest, RedirectsAreFollowedUpToTheLimitAndOnlyToHttp) {
    struct Case {
        std::string path;
        std::string body;   // expected on success
        std::string error;  // expected fragment on failure
    };
    // /hops/5 redirects five times, to /hops/4 and on down to /hops/0, which answers "arrived".
    // That is the most the default settings follow, as the next test shows with six.
    const std::vector<Case> cases = {
        {"/hops/5", "arrived", ""},
        {"/to-ftp", "", "unsupported scheme in redirect"},
        {"/to-file", "", "unsupported scheme in redirect"},
    };
    WebTestServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Default settings and a new transport for each case, so no connection or state carries
        // over between them.
        auto request = Fetch({}, server.Url(c.path));
        if (c.error.empty()) {
            EXPECT_EQ(request->error, "");
            EXPECT_EQ(request->status, 200);
            EXPECT_EQ(request->Text(), c.body);
        } else {
            EXPECT_EQ(request->error, c.error);
            EXPECT_TRUE(request->bytes.empty());
        }
    }
}

TEST_F(CurlTransportTest, OneRedirectTooManyIsAnErrorAndTheChainIsNotFollowedFurther) {
    WebTestServer server;
    auto request = Fetch({}, server.Url("/hops/6"));
    EXPECT_TRUE(request->Failed());
    EXPECT_NE(request->error.find("redirects"), std::string::npos) << request->error;
    // The flag is set by the handler of /hops/0. From /hops/6 the fifth redirect leads to /hops/1,
    // and its redirect to /hops/0 would be the sixth. This check has to stay ahead of the fetches
    // below, because /hops/1 under the strict limit does reach /hops/0.
    EXPECT_FALSE(server.ReachedLastHop());

    WebSettings strict;
    strict.maxRedirects = 1;
    // Two redirects against a limit of one fail; the next line needs exactly one and passes, so
    // the limit itself is still allowed.
    EXPECT_TRUE(Fetch(strict, server.Url("/hops/2"))->Failed());
    EXPECT_EQ(Fetch(strict, server.Url("/hops/1"))->Text(), "arrived");
}

TEST_F(CurlTransportTest, UrlsOutsideHttpAreRefusedInTheNextPoll) {
    struct Case {
        std::string url;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"file:///etc/passwd", "unsupported scheme \"file\""},
        {"ftp://127.0.0.1:1/catalogue.json", "unsupported scheme \"ftp\""},
        {"not a url", "malformed URL"},
    };
    CurlTransport transport;
    std::vector<RequestPtr> requests;
    for (const auto& c : cases) requests.push_back(Get(transport, c.url));
    // Even a URL that can be refused at once is reported only from Poll, so callers meet failure
    // and success in the same place. Until then it counts as in flight.
    for (const auto& request : requests) EXPECT_FALSE(request->isDone);
    EXPECT_EQ(transport.InFlight(), cases.size());
    // One Poll must be enough, since a refusal waits for no network.
    transport.Poll();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        EXPECT_TRUE(requests[i]->isDone);
        EXPECT_EQ(requests[i]->error, cases[i].error);
        // Status 0 means that no HTTP response was received.
        EXPECT_EQ(requests[i]->status, 0);
    }
    EXPECT_EQ(transport.InFlight(), 0u);
}

TEST_F(CurlTransportTest, BodyOverTheCapIsCutOffWhetherOrNotItsLengthIsAnnounced) {
    struct Case {
        std::string path;
        bool fits;
    };
    // 65536 bytes, the number that the expected error message below spells out.
    constexpr size_t CAP = 64 * 1024;
    // The cap is inclusive: 65536 bytes fit and 65537 do not. A /chunked reply announces no
    // length, so its overrun shows only as data comes in: the server writes pieces of 4096 bytes,
    // sixteen fill the cap and a seventeenth holds the one byte too many.
    const std::vector<Case> cases = {
        {"/bytes/" + std::to_string(CAP), true},
        {"/bytes/" + std::to_string(CAP + 1), false},
        {"/chunked/" + std::to_string(CAP), true},
        {"/chunked/" + std::to_string(CAP + 1), false},
        {"/chunked/" + std::to_string(16 * 1024 * 1024), false},
    };
    WebTestServer server;
    WebSettings settings;
    settings.maxBodyBytes = CAP;
    CurlTransport transport(settings);
    std::vector<RequestPtr> requests;
    for (const auto& c : cases) requests.push_back(Get(transport, server.Url(c.path)));
    ASSERT_TRUE(PollUntilDone(transport, requests));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        if (cases[i].fits) {
            EXPECT_EQ(requests[i]->error, "");
            EXPECT_EQ(requests[i]->Text(), web_test::PatternBody(CAP));
        } else {
            EXPECT_EQ(requests[i]->error, "body exceeds 65536 bytes");
            // What had arrived before the cut is dropped, so a truncated body cannot pass for a
            // whole one.
            EXPECT_TRUE(requests[i]->bytes.empty());
        }
    }
}

TEST_F(CurlTransportTest, EachPollTakesAtMostItsByteBudget) {
    WebTestServer server;
    WebSettings settings;
    settings.maxBytesPerPoll = 64 * 1024;
    CurlTransport transport(settings);
    // Two transfers share one budget, of known and of unannounced length.
    const std::size_t size = 2 * 1024 * 1024;
    auto known = Get(transport, server.Url("/bytes/" + std::to_string(size)));
    auto chunked = Get(transport, server.Url("/chunked/" + std::to_string(size)));
    std::size_t most = 0, polls = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A loop of its own instead of PollUntilDone, because the byte count has to be read after each
    // single Poll.
    while ((!known->isDone || !chunked->isDone) && std::chrono::steady_clock::now() < deadline) {
        transport.Poll();
        most = std::max(most, transport.LastPollBytes());
        ++polls;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(known->isDone && chunked->isDone);
    // The first piece of a Poll is always taken; with a budget of at least one
    // piece (CURL_MAX_WRITE_SIZE, 16 KiB) the budget is never passed.
    EXPECT_LE(most, settings.maxBytesPerPoll);
    // Both bodies make 4194304 bytes; at 65536 per Poll that takes at least 64 Polls. Fewer would
    // mean that data got past the count.
    EXPECT_GE(polls, 2 * size / settings.maxBytesPerPoll);
    for (const auto& request : {known, chunked}) {
        EXPECT_EQ(request->error, "");
        // Compared inside EXPECT_TRUE so that a mismatch does not print two bodies of 2 MiB.
        EXPECT_TRUE(request->Text() == web_test::PatternBody(size)) << "a paused body arrives whole and in order";
    }
}

TEST_F(CurlTransportTest, StalledServerHitsTheTotalTimeout) {
    WebTestServer server;
    WebSettings settings;
    // Far below the 20 seconds for which the /stall handler holds its answer, so the client's
    // limit ends the request. The server's destructor then releases the handler, and teardown does
    // not wait out the rest.
    settings.totalTimeoutMs = 300;
    auto request = Fetch(settings, server.Url("/stall"));
    EXPECT_NE(request->error.find("timed out"), std::string::npos) << request->error;
    EXPECT_EQ(request->status, 0);
    EXPECT_TRUE(request->bytes.empty());
}

TEST_F(CurlTransportTest, RequestsInFlightFinishIndependently) {
    WebTestServer server;
    CurlTransport transport;
    const std::vector<std::string> names = {"first", "second", "third"};
    std::vector<RequestPtr> requests;
    for (const auto& name : names) requests.push_back(Get(transport, server.Url("/gate/" + name)));

    // Answer them in another order than they were asked; each must end alone, with its own body.
    std::set<size_t> opened;
    // Opens second, third, then first, so neither starting order nor its reverse would pass.
    for (const size_t index : {1u, 2u, 0u}) {
        server.RequestGates().Open(names[index]);
        opened.insert(index);
        // Waits for the opened request alone; waiting for all of them would hang on the gates
        // still shut.
        ASSERT_TRUE(PollUntilDone(transport, {requests[index]})) << names[index];
        EXPECT_EQ(requests[index]->error, "");
        EXPECT_EQ(requests[index]->Text(), "gate " + names[index]);
        for (size_t other = 0; other < names.size(); ++other) {
            if (!opened.count(other)) {
                EXPECT_FALSE(requests[other]->isDone) << names[other];
            }
        }
        // Falls from 2 to 1 to 0 as the gates open.
        EXPECT_EQ(transport.InFlight(), names.size() - opened.size());
    }
}

TEST_F(CurlTransportTest, DestroyingTheTransportCancelsWhatIsRunning) {
    WebTestServer server;
    // Made outside the inner scope and held by the test, so its outcome can be read once the
    // transport is gone. The server outlives that scope too, which leaves the transport's
    // destructor as the cause of the end.
    auto request = std::make_shared<WebRequest>(server.Url("/gate/held"));
    {
        CurlTransport transport;
        transport.Start(request);
        // Gives the transfer a chance to get under way. It cannot finish, because nobody opens
        // this gate.
        for (int i = 0; i < 20; ++i) transport.Poll();
        EXPECT_FALSE(request->isDone);
    }
    EXPECT_TRUE(request->isDone);
    EXPECT_EQ(request->error, "request cancelled");
}

TEST_F(CurlTransportTest, DestroyingTheTransportDoesNotWaitForANameLookup) {
    // The child sets up a name server that never answers, in a mount namespace of its own.
    std::FILE* child = popen(OUTPOST_BINARY_DIR "/tests/resolver_stall_child", "r");
    ASSERT_NE(child, nullptr);
    // Zeroed so that the messages below print an empty string if the child wrote nothing.
    char line[128] = {};
    // Must come before pclose, which closes the pipe and waits for the child.
    const bool read = std::fgets(line, sizeof line, child) != nullptr;
    const int status = pclose(child);
    // The child exits with 77 where it cannot set up its namespace. This has to be tested first,
    // or the check for exit code 0 would report a failure instead of a skip.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace here";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << ": " << line;
    ASSERT_TRUE(read);
    int before = 0, after = 0;
    // The result is 2 only if both numbers were read, so the comparison below never runs on the
    // initial zeros.
    ASSERT_EQ(std::sscanf(line, "threads %d %d", &before, &after), 2) << line;
    // The lookup's thread outlived the transport: it was left to end on its own.
    EXPECT_EQ(after, before) << line;
}

TEST_F(CurlTransportTest, RepliesThatAreNotHttpReportLibcurlsOwnError) {
    struct Case {
        const char* what;
        std::string reply;
    };
    // The second reply is well formed except for the protocol name, so that alone must be enough
    // to have it refused.
    const std::vector<Case> cases = {
        {"HTTP/0.9 (a body without a status line)", "catalogue without headers\n"},
        {"a status line of garbage", "HTTX/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Sends fixed bytes whatever is asked, which the httplib server behind WebTestServer
        // cannot be made to do.
        web_test::RawReplyServer server(c.reply);
        auto request = Fetch({}, server.Url("/"));
        // libcurl takes a reply without a valid status line for HTTP/0.9, which it refuses.
        EXPECT_EQ(request->error, "Received HTTP/0.9 when not allowed");
        EXPECT_TRUE(request->bytes.empty());
    }
}

class CurlTransportTlsTest : public CurlTransportTest {
protected:
    void SetUp() override {
        // The override replaces the base SetUp, so it is called by hand; without it the proxy
        // exemption would not be set for these tests.
        CurlTransportTest::SetUp();
        files = testing_support::WriteTestCertificates(directory.Path());
    }

    /// The whole test body arrived, or the certificate check refused the server and nothing arrived.
    static void ExpectOutcome(const WebRequest& request, bool accepted) {
        if (accepted) {
            EXPECT_EQ(request.error, "");
            EXPECT_EQ(request.Text(), web_test::PatternBody(1000));
        } else {
            // Only a fragment is matched, since the wording differs between an unknown issuer and
            // a wrong host name.
            EXPECT_NE(request.error.find("certificate"), std::string::npos) << request.error;
            EXPECT_TRUE(request.bytes.empty());
        }
    }

    // A member, so the certificate files stay in place for the whole test body. GoogleTest builds
    // a new fixture for each test, so each one writes its own set.
    testing_support::TempDir directory;
    testing_support::TestCertificateFiles files;
};

TEST_F(CurlTransportTlsTest, OnlyAServerCertifiedByTheTrustedCaForThisHostIsAccepted) {
    WebTestServer trusted(files.serverPem, files.serverKeyPem);
    // Valid under a CA the client trusts, but for another host name.
    testing_support::TestCertificateAuthority ca("Misnamed Test CA");
    ca.WriteCertificate(directory.Path() / "misnamed-ca.pem");
    ca.IssueServerCertificate({"elsewhere.test"}, {})
        .Write(directory.Path() / "elsewhere.pem", directory.Path() / "elsewhere-key.pem");
    WebTestServer misnamed(directory.Path() / "elsewhere.pem", directory.Path() / "elsewhere-key.pem");

    struct Case {
        std::string what;
        std::string caFile;
        std::string url;
        bool accepted;
    };
    // The first three cases ask the same server and differ only in the CA setting. The last has
    // the right CA and fails on the name alone.
    const std::vector<Case> cases = {
        {"test CA", files.caPem, trusted.Url("/bytes/1000"), true},
        {"unrelated CA", files.otherCaPem, trusted.Url("/bytes/1000"), false},
        {"system store", "", trusted.Url("/bytes/1000"), false},
        {"wrong host name", (directory.Path() / "misnamed-ca.pem").string(), misnamed.Url("/bytes/1000"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WebSettings settings;
        settings.caFile = c.caFile;
        auto request = Fetch(settings, c.url);
        ExpectOutcome(*request, c.accepted);
        if (!c.accepted) {
            // The handshake fails before any HTTP is exchanged.
            EXPECT_EQ(request->status, 0);
        }
    }
}

TEST_F(CurlTransportTlsTest, RedirectFromHttpsToHttpIsRefused) {
    WebTestServer secure(files.serverPem, files.serverKeyPem);
    WebTestServer plain;
    WebSettings settings;
    // The CA is trusted so that the https request itself succeeds, and the redirect is what gets
    // refused.
    settings.caFile = files.caPem.string();
    auto request = Fetch(settings, secure.Url("/redirect?to=" + plain.Url("/hops/0")));
    EXPECT_EQ(request->error, "redirect from https to http refused");
    EXPECT_TRUE(request->bytes.empty());
    // /hops/0 sets the flag on its first request, so it shows whether anything reached the plain
    // server. The fetch below does reach it, so this check must come first.
    EXPECT_FALSE(plain.ReachedLastHop()) << "nothing was sent in the clear";
    // A first URL on http may still be sent on to http.
    auto fromPlain = Fetch(settings, plain.Url("/redirect?to=" + plain.Url("/hops/0")));
    EXPECT_EQ(fromPlain->error, "");
    EXPECT_EQ(fromPlain->Text(), "arrived");
}

TEST_F(CurlTransportTlsTest, RedirectFromHttpsToHttpsIsFollowed) {
    WebTestServer server(files.serverPem, files.serverKeyPem);
    WebSettings settings;
    settings.caFile = files.caPem.string();
    // The redirects name only a path, which resolves against the current URL and so stays on https
    // and the same port. Three are within the default limit.
    auto request = Fetch(settings, server.Url("/hops/3"));
    EXPECT_EQ(request->error, "");
    EXPECT_EQ(request->Text(), "arrived");
}

TEST_F(CurlTransportTlsTest, AConnectToEntryReachesTheServerUnderTheFixedNameWithTheCertificateChecked) {
    WebTestServer server(files.serverPem, files.serverKeyPem);
    const std::string port = server.Url("").substr(server.Url("").rfind(':') + 1);
    struct Case {
        std::string what;
        std::string url;
        std::string connectTo;
        bool accepted;
    };
    const std::vector<Case> cases = {
        // Port 443 is nobody's here: only the entry gets the request to the server.
        {"mapped address", "https://127.0.0.1/bytes/1000", "127.0.0.1:443:127.0.0.1:" + port, true},
        {"name the certificate holds", "https://localhost/bytes/1000", "localhost:443:127.0.0.1:" + port, true},
        // The certificate is still checked against the URL's host, not the address connected to.
        {"name the certificate lacks", "https://outpost.test/bytes/1000", "outpost.test:443:127.0.0.1:" + port, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WebSettings settings;
        settings.caFile = files.caPem.string();
        settings.connectTo = {c.connectTo};
        // Keeps a case short if its entry is not applied and the connection goes nowhere.
        settings.connectTimeoutMs = 2000;
        // The request returned by Fetch lives until the end of this full expression, so the
        // reference stays valid during the call.
        ExpectOutcome(*Fetch(settings, c.url), c.accepted);
    }
}

}  // namespace
