// The catalogue backend for development and tests: the database's REST
// subset and the pictures, over HTTPS with its own loopback certificate (or
// given ones) or over plain HTTP, with fault rules, one access-log line a
// request. Used by the promo-server program and by `outpost play` in-process.
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Faults.h"

namespace httplib {
class Server;
}

namespace promo {

class Database;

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
    /// (the client maps it to the port), so what a run stores does not depend on the port.
    /// Empty: url() without its final slash.
    std::string publicAddress;
    std::vector<FaultRule> faults;
    std::ostream* accessLog = nullptr;  ///< one line a request; nullptr: none
};

class PromoServer {
public:
    explicit PromoServer(ServerOptions options);
    ~PromoServer();
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    /// Binds and serves on threads of its own; std::runtime_error when it cannot.
    void Start();
    /// Ends stalled answers and stops serving; waits for the serving thread.
    void Stop();

    int port() const { return port_; }
    /// "https://127.0.0.1:PORT/" (or http), the BASE_URL a client uses.
    std::string url() const;
    /// The certificate a client trusts; empty over plain HTTP.
    const std::filesystem::path& caFile() const { return caFile_; }

private:
    void Route();
    void Log(const std::string& line);

    ServerOptions options_;
    std::unique_ptr<Database> database_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::filesystem::path caFile_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> listenEnded_{false};
    std::mutex stopMutex_;
    std::condition_variable stopped_;
    std::mutex logMutex_;
};

}  // namespace promo
