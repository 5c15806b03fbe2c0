// One io_context run by a few threads; the acceptor and each connection on a
// strand of their own. The database and the pictures lock themselves, the
// access log has its own lock.
#include "PromoServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <openssl/ssl.h>

#include <chrono>
#include <optional>
#include <stdexcept>

#include "Certificate.h"
#include "ConnectionLimit.h"
#include "Database.h"
#include "Pictures.h"
#include "Routes.h"

namespace promo {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;

// Out of descriptors (EMFILE) the acceptor waits this long before it tries again,
// rather than spinning on the error.
constexpr auto ACCEPT_PAUSE = std::chrono::milliseconds(50);

}  // namespace

std::string PublicAddress(const std::string& url, std::string& problem) {
    std::string address = url;
    while (address.ends_with('/')) address.pop_back();
    const std::size_t scheme = address.find("://");
    const std::string name = scheme == std::string::npos ? "" : address.substr(0, scheme);
    const std::string rest = scheme == std::string::npos ? "" : address.substr(scheme + 3);
    const bool clean = rest.find_first_of(" \t\r\n\"\\?#") == std::string::npos && !rest.starts_with('/');
    if ((name != "http" && name != "https") || rest.empty() || !clean) {
        problem = "--public-url must be an http or https address such as https://127.0.0.1:8443, not \"" + url + "\"";
        return {};
    }
    return address;
}

// What lives from Start to Stop. Handlers capture its address, so it stays in one heap allocation;
// moving the unique_ptr that owns it does not move it.
struct PromoServer::Serving {
    // Members are built in the order they are declared, not in the order of this list: routes
    // needs database and pictures, context needs routes and limit, and the acceptor needs io.
    Serving(const ServerOptions& options, std::function<void(const std::string&)> log)
        : database(options.dataDir),
          pictures(options.dataDir / "pictures"),
          routes(options.dataDir, database, pictures, options.faults),
          limit(options.maxConnections),
          context{routes, limit, nullptr, options.deadlines, std::move(log)},
          acceptor(net::make_strand(io)),
          pause(acceptor.get_executor()) {}

    // Keeps one accept pending: each handler starts the next, at once or after the pause. The
    // accepted socket gets a new strand, apart from the acceptor's.
    void Accept() {
        acceptor.async_accept(net::make_strand(io), [this](const boost::system::error_code& error, tcp::socket socket) {
            if (error == net::error::operation_aborted || !acceptor.is_open()) return;
            if (error) {
                pause.expires_after(ACCEPT_PAUSE);
                // The timer runs on the acceptor's strand, so this retry never overlaps an accept
                // handler.
                pause.async_wait([this](const boost::system::error_code& waited) {
                    if (!waited) Accept();
                });
                return;
            }
            boost::system::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            // When Opened() returns false no connection starts, and the socket closes as the
            // handler returns.
            if (limit.Opened()) StartConnection(std::move(socket), context);
            Accept();
        });
    }

    Database database;
    Pictures pictures;
    Routes routes;
    ConnectionLimit limit;
    // Empty over plain HTTP. The context keeps a pointer to it, so it is declared before io and
    // outlives the connections.
    std::optional<net::ssl::context> tls;
    ConnectionContext context;
    // Last, so that it goes first: the connections it still holds end before what they use.
    net::io_context io;
    tcp::acceptor acceptor;
    net::steady_timer pause;
};

PromoServer::PromoServer(ServerOptions options) : options_(std::move(options)) {}

// Stop has to come before the members go: destroying a thread that was not joined ends the
// program, and a connection may still log through logMutex_.
PromoServer::~PromoServer() { Stop(); }

std::string PromoServer::url() const {
    const std::string host = options_.bind.find(':') != std::string::npos ? "[" + options_.bind + "]" : options_.bind;
    return std::string(options_.http ? "http" : "https") + "://" + host + ":" + std::to_string(port_) + "/";
}

std::size_t PromoServer::openConnections() const { return serving_ ? serving_->limit.open() : 0; }

void PromoServer::Log(const std::string& line) {
    if (!options_.accessLog) return;
    // One write a line: standard error takes each insertion as a write of its own.
    const std::string whole = line + '\n';
    std::lock_guard lock(logMutex_);
    options_.accessLog->write(whole.data(), static_cast<std::streamsize>(whole.size())).flush();
}

// Prepares everything on a local Serving and hands it to serving_ only once it listens, so a
// failed certificate or bind throws with no thread started.
void PromoServer::Start() {
    if (!std::filesystem::is_directory(options_.dataDir))
        throw std::runtime_error("promo-server: no data folder at " + options_.dataDir.string());
    auto serving = std::make_unique<Serving>(options_, [this](const std::string& line) { Log(line); });
    if (!options_.http) {
        CertificateFiles files{options_.certFile, options_.keyFile};
        if (files.certificate.empty() != files.key.empty())
            throw std::runtime_error("promo-server: --cert and --key go together");
        if (files.certificate.empty())
            files = EnsureSelfSignedCertificate(options_.certDir.empty() ? options_.dataDir : options_.certDir);
        caFile_ = files.certificate;
        auto& tls = serving->tls.emplace(net::ssl::context::tls_server);
        boost::system::error_code error;
        // Leaves TLS 1.2 and later. Each step runs only if the one before succeeded, which keeps
        // the first error. The certificate is loaded before the key, so OpenSSL refuses a key that
        // does not belong to it.
        tls.set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                            net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 | net::ssl::context::no_tlsv1_1,
                        error);
        if (!error) tls.use_certificate_chain_file(files.certificate.string(), error);
        if (!error) tls.use_private_key_file(files.key.string(), net::ssl::context::pem, error);
        if (error) throw std::runtime_error("promo-server: cannot use the certificate " + files.certificate.string());
        // A kept-alive connection waiting for its next request gives its read and write
        // buffers back, so a room of idle clients costs little memory.
        SSL_CTX_set_mode(tls.native_handle(), SSL_MODE_RELEASE_BUFFERS);
        serving->context.tls = &tls;
    }

    boost::system::error_code error;
    tcp::resolver resolver(serving->io);
    const auto found = resolver.resolve(options_.bind, std::to_string(options_.port),
                                        tcp::resolver::passive | tcp::resolver::numeric_service, error);
    const auto cannot = [&] {
        return std::runtime_error("promo-server: cannot listen on " + options_.bind + ":" + std::to_string(options_.port));
    };
    if (error || found.empty()) throw cannot();
    // Only the first address is used, even when a host name resolves to several.
    const tcp::endpoint endpoint = found.begin()->endpoint();
    tcp::acceptor& acceptor = serving->acceptor;
    acceptor.open(endpoint.protocol(), error);
    // Must precede bind: it lets a restarted server take its port again while old connections
    // linger in TIME_WAIT.
    if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(net::socket_base::max_listen_connections, error);
    if (error) throw cannot();
    // Port 0 lets the system choose, so the real port is read back here, before url() below puts
    // it into the address.
    port_ = acceptor.local_endpoint().port();

    std::string address = options_.publicAddress;
    if (address.empty()) {
        address = url();
        address.pop_back();
    }
    serving->database.SetServerAddress(address);
    // Queued before the threads start: run() returns at once on an io_context without work, and
    // the threads would end.
    serving->Accept();
    serving_ = std::move(serving);
    // hardware_concurrency() may return 0 when the count is unknown; at least one thread must run.
    const unsigned count = options_.threads ? options_.threads : std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < count; ++i) threads_.emplace_back([io = &serving_->io] { io->run(); });
}

// The order matters: stop makes run() return, join waits until no handler is running, and only
// then is Serving destroyed. Calling it again does nothing. It must not be called from a handler,
// whose thread would then join itself.
void PromoServer::Stop() {
    if (!serving_) return;
    serving_->io.stop();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
    // Each connection ends with the handlers that hold it, as the io_context goes.
    serving_.reset();
}

}  // namespace promo
