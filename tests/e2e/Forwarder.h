// A fixed loopback address in front of a server whose port changes: what a
// deployment's public address is. Each connection is passed byte for byte to
// the port set last, so TLS goes through it untouched.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace e2e {

class Forwarder {
public:
    Forwarder();  ///< listens on 127.0.0.1, a free port
    ~Forwarder();
    Forwarder(const Forwarder&) = delete;
    Forwarder& operator=(const Forwarder&) = delete;

    int port() const { return port_; }
    /// Connections made from now on go to 127.0.0.1:target.
    void To(int target) { target_ = target; }

private:
    void Accept();

    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> target_{0};
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> pumps_;
};

}  // namespace e2e
