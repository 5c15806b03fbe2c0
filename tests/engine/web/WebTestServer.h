// A cpp-httplib server on 127.0.0.1 for the web transport tests, plain or TLS,
// with the routes those tests need. Handlers that wait are bounded and are
// released when the server stops, so teardown never hangs.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "engine/web/WebRequest.h"
#include "engine/web/WebTransport.h"
#include "engine/core/Routine.h"

namespace web_test {

// Named gates that handlers wait at until the test opens them.
class Gates {
public:
    void Open(const std::string& name);
    /// Waits until name is open or the gates close; false after the limit.
    bool Wait(const std::string& name, std::chrono::milliseconds limit);
    /// Releases every waiter for good.
    void CloseAll();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> open_;
    bool closing_ = false;
};

class WebTestServer {
public:
    /// A plain HTTP server.
    WebTestServer();
    /// An HTTPS server presenting the certificate and key in these PEM files.
    WebTestServer(const std::filesystem::path& certificatePem, const std::filesystem::path& keyPem);
    ~WebTestServer();
    WebTestServer(const WebTestServer&) = delete;
    WebTestServer& operator=(const WebTestServer&) = delete;

    /// "http://127.0.0.1:<port>" + path, or https for a TLS server.
    std::string Url(const std::string& path) const;
    Gates& RequestGates() { return gates_; }
    /// True once some request reached "/hops/0".
    bool ReachedLastHop() const { return reachedLastHop_; }

private:
    WebTestServer(std::unique_ptr<httplib::Server> server, std::string scheme, bool primeLibrary);
    static void PrimeLibrary();
    void AddRoutes();

    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    int port_ = -1;
    std::thread thread_;
    Gates gates_;
    std::atomic<bool> reachedLastHop_{false};
};

/// A TCP server on 127.0.0.1 that answers every request with the same raw
/// bytes and closes: for replies no HTTP library would send.
class RawReplyServer {
public:
    explicit RawReplyServer(std::string reply);
    ~RawReplyServer();
    RawReplyServer(const RawReplyServer&) = delete;
    RawReplyServer& operator=(const RawReplyServer&) = delete;
    std::string Url(const std::string& path) const;

private:
    void Serve();

    std::string reply_;
    int listener_ = -1;
    int port_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

/// Polls until every request is done or a generous limit passes; true if all are done.
bool PollUntilDone(engine::WebTransport& transport,
                   const std::vector<std::shared_ptr<engine::WebRequest>>& requests,
                   std::chrono::milliseconds limit = std::chrono::seconds(20));

/// The body the server sends for "/bytes/<n>" and "/chunked/<n>": every byte value, zeros included.
std::string PatternBody(std::size_t length);

}  // namespace web_test
