// Routes: /bytes/<n> (known length), /chunked/<n> (chunked), /status/<code>,
// /hops/<n> (redirect chain), /to-ftp and /to-file (redirects off http),
// /redirect?to=<url>, /agent (echoes User-Agent), /gate/<name> (answers once the test opens the
// gate), /stall (answers only when the server stops).
#include "WebTestServer.h"
#include "engine/core/Routine.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace web_test {

using namespace std::chrono_literals;

void Gates::Open(const std::string& name) {
    {
        std::lock_guard lock(mutex_);
        open_.insert(name);
    }
    changed_.notify_all();
}

bool Gates::Wait(const std::string& name, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return closing_ || open_.count(name) > 0; });
}

void Gates::CloseAll() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
}

std::string PatternBody(std::size_t length) {
    std::string body(length, '\0');
    for (std::size_t i = 0; i < length; ++i) body[i] = static_cast<char>(i * 7 % 256);
    return body;
}

WebTestServer::WebTestServer() : WebTestServer(std::make_unique<httplib::Server>(), "http", true) {}

WebTestServer::WebTestServer(const std::filesystem::path& certificatePem, const std::filesystem::path& keyPem)
    : WebTestServer(std::make_unique<httplib::SSLServer>(certificatePem.c_str(), keyPem.c_str()), "https", true) {}

WebTestServer::WebTestServer(std::unique_ptr<httplib::Server> server, std::string scheme, bool primeLibrary)
    : server_(std::move(server)), scheme_(std::move(scheme)) {
    if (!server_->is_valid()) throw std::runtime_error("test server: set-up failed (TLS certificate or key?)");
    if (primeLibrary) PrimeLibrary();
    AddRoutes();
    server_->set_keep_alive_timeout(1);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test server: cannot bind 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is ignored until the server runs, so teardown must not come before it.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    if (!server_->is_running()) throw std::runtime_error("test server: did not start");
}

// The packaged cpp-httplib is a prebuilt library without ThreadSanitizer
// instrumentation. Its function-local statics (such as the set of request
// method names) are built by the first worker thread that needs them; the
// guard check other workers make later is a plain load TSan cannot see, so it
// reports two concurrent connections as a race inside the library. Serving
// each kind of response once on a throwaway server that is stopped and joined
// before any test server starts builds those statics with an ordering TSan
// does see. Real races, in the library or in our handlers, stay reported.
void WebTestServer::PrimeLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        WebTestServer primer(std::make_unique<httplib::Server>(), "http", false);
        httplib::Client client("127.0.0.1", primer.port_);
        for (const char* path : {"/bytes/10", "/chunked/10", "/status/404", "/hops/1", "/agent"}) client.Get(path);
    });
}

WebTestServer::~WebTestServer() {
    gates_.CloseAll();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string WebTestServer::Url(const std::string& path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
}

void WebTestServer::AddRoutes() {
    auto& server = *server_;
    server.Get(R"(/bytes/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(PatternBody(std::stoul(request.matches[1])), "application/octet-stream");
    });
    server.Get(R"(/chunked/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        const std::string body = PatternBody(std::stoul(request.matches[1]));
        response.set_chunked_content_provider("application/octet-stream", [body](size_t offset, httplib::DataSink& sink) {
            if (offset >= body.size()) {
                sink.done();
                return true;
            }
            const size_t length = std::min<size_t>(4096, body.size() - offset);
            return sink.write(body.data() + offset, length);
        });
    });
    server.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.status = std::stoi(request.matches[1]);
        response.set_content("status body " + std::string(request.matches[1]), "text/plain");
    });
    server.Get(R"(/hops/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
        const int left = std::stoi(request.matches[1]);
        if (left == 0) {
            reachedLastHop_ = true;
            response.set_content("arrived", "text/plain");
        } else {
            response.set_redirect("/hops/" + std::to_string(left - 1));
        }
    });
    server.Get("/to-ftp", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("ftp://127.0.0.1:1/catalogue.json");
    });
    server.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("file:///etc/passwd");
    });
    // Sends the client on to any URL: "/redirect?to=http://127.0.0.1:..."
    server.Get("/redirect", [](const httplib::Request& request, httplib::Response& response) {
        response.set_redirect(request.get_param_value("to"));
    });
    server.Get("/agent", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.get_header_value("User-Agent"), "text/plain");
    });
    server.Get(R"(/gate/(\w+))", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.matches[1];
        if (!gates_.Wait(name, 20s)) response.status = 504;
        response.set_content("gate " + name, "text/plain");
    });
    server.Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
        gates_.Wait("never opened", 20s);
        response.set_content("too late", "text/plain");
    });
}

RawReplyServer::RawReplyServer(std::string reply) : reply_(std::move(reply)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("raw reply server: cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

RawReplyServer::~RawReplyServer() {
    stopping_ = true;
    thread_.join();
    close(listener_);
}

std::string RawReplyServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void RawReplyServer::Serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (poll(&waiting, 1, 20) <= 0) continue;
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        // The request up to its blank line, bounded in size and time.
        std::string request;
        char buffer[1024];
        for (int round = 0; round < 100 && request.find("\r\n\r\n") == std::string::npos && request.size() < 65536;
             ++round) {
            pollfd readable{connection, POLLIN, 0};
            if (poll(&readable, 1, 20) <= 0) continue;
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<size_t>(got));
        }
        (void)!send(connection, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        shutdown(connection, SHUT_WR);
        close(connection);
    }
}

bool PollUntilDone(engine::WebTransport& transport,
                   const std::vector<std::shared_ptr<engine::WebRequest>>& requests,
                   std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto allDone = [&] {
        for (const auto& request : requests)
            if (!request->isDone) return false;
        return true;
    };
    while (!allDone() && std::chrono::steady_clock::now() < deadline) {
        transport.Poll();
        std::this_thread::sleep_for(1ms);
    }
    return allDone();
}

}  // namespace web_test
