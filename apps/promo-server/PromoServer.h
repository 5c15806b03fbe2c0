// The catalogue backend for development and tests: the database's REST
// subset and the pictures, over HTTPS with its own loopback certificate (or
// given ones) or over plain HTTP, with fault rules, one access-log line a
// request. Used by the promo-server program and by `outpost play` in-process.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Connection.h"
#include "Faults.h"

namespace promo {

struct ServerOptions {
    std::filesystem::path dataDir;  ///< database.json, rules.json, pictures/
    std::string bind = "127.0.0.1";
    int port = 0;  ///< 0: a free one
    bool http = false;
    std::filesystem::path certFile, keyFile;  ///< empty: the folder's own, made on first start
    /// Where the folder's own certificate is kept; empty: the data folder (a read-only catalogue
    /// served in-process gets a folder of its own for the run).
    std::filesystem::path certDir;
    /// The address clients name this server by, answered for "{{server}}" (no final slash):
    /// an in-process catalogue keeps one fixed address while its port changes from run to run
    /// (the client maps it to the port), and a program given --public-url keeps the pictures'
    /// addresses of a stored catalogue working after a restart on another port.
    /// Empty: url() without its final slash.
    std::string publicAddress;
    std::vector<FaultRule> faults;
    std::ostream* accessLog = nullptr;  ///< one line a request; nullptr: none
    /// Threads running the one io_context; 0: one a core.
    unsigned threads = 0;
    /// Open connections at most; past that the one waiting longest is closed.
    std::size_t maxConnections = 10000;
    ConnectionSettings deadlines;
};

/// "https://host:port/path" or "http://..." as --public-url takes it, without a final slash;
/// empty with `problem` set when it is none.
std::string PublicAddress(const std::string& url, std::string& problem);

class PromoServer {
public:
    explicit PromoServer(ServerOptions options);
    ~PromoServer();
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    /// Binds and serves on threads of its own; std::runtime_error when it cannot.
    void Start();
    /// Ends every connection, stalled answers included, and waits for the threads.
    void Stop();

    int port() const { return port_; }
    /// "https://127.0.0.1:PORT/" (or http), the BASE_URL a client uses.
    std::string url() const;
    /// The certificate a client trusts; empty over plain HTTP.
    const std::filesystem::path& caFile() const { return caFile_; }
    /// Connections open now.
    std::size_t openConnections() const;

private:
    struct Serving;
    void Log(const std::string& line);

    ServerOptions options_;
    std::unique_ptr<Serving> serving_;
    std::vector<std::thread> threads_;
    std::filesystem::path caFile_;
    int port_ = 0;
    std::mutex logMutex_;
};

}  // namespace promo
