/*
 * Relays TCP connections on loopback between a port the kernel picks and the target port current
 * when each one is accepted. The constructor starts one acceptor thread, which opens the outgoing
 * connection and hands both sockets to a pump thread that then closes them. All these threads poll
 * for at most 100 ms at a time, so they notice stopping_ even when no bytes flow.
 */
#include "Forwarder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace e2e {
namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

Forwarder::Forwarder() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel choose; getsockname then writes the chosen port into address. On
    // failure port_ stays 0 and no thread starts.
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
}

Forwarder::~Forwarder() {
    stopping_ = true;
    if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
    // The acceptor is joined first, so pumps_ can no longer grow while its threads are joined.
    if (acceptor_.joinable()) acceptor_.join();
    if (listener_ >= 0) ::close(listener_);
    std::lock_guard lock(mutex_);
    for (std::thread& pump : pumps_) pump.join();
}

void Forwarder::Accept() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        const int target = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = Loopback(target_);
        if (target < 0 || ::connect(target, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(client);
            if (target >= 0) ::close(target);
            continue;
        }
        std::lock_guard lock(mutex_);
        pumps_.emplace_back([this, client, target] {
            // Bytes both ways until either side ends (or the forwarder does).
            pollfd ends[2] = {{client, POLLIN, 0}, {target, POLLIN, 0}};
            char chunk[16384];
            bool open = true;
            while (open && !stopping_) {
                if (::poll(ends, 2, 100) <= 0) continue;
                for (int side = 0; side < 2 && open; ++side) {
                    // Hang-ups and errors also go to recv, whose result of 0 or -1 ends the loop.
                    if (!(ends[side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                    const ssize_t n = ::recv(ends[side].fd, chunk, sizeof chunk, 0);
                    // MSG_NOSIGNAL makes writing to a closed peer an error return instead of a
                    // SIGPIPE that would end the test process.
                    open = n > 0 && ::send(ends[1 - side].fd, chunk, static_cast<std::size_t>(n), MSG_NOSIGNAL) == n;
                }
            }
            ::close(client);
            ::close(target);
        });
    }
}

}  // namespace e2e
