/*
 * Drives one blocking IPv4 connection to the loopback address with plain POSIX calls. A failed
 * connect leaves the descriptor at -1, so callers check that before they send. Reads wait in poll
 * against a steady-clock deadline, and once recv reports the end or an error the closed flag stays
 * set, which ends later reads at once.
 */
#include "RawSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace testing_support {

RawSocket::RawSocket(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawSocket::~RawSocket() {
    if (fd_ >= 0) ::close(fd_);
}

// Taking the descriptor away from the source keeps its destructor from closing it a second time.
RawSocket::RawSocket(RawSocket&& other) noexcept : fd_(other.fd_), closed_(other.closed_) { other.fd_ = -1; }

bool RawSocket::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; SIGPIPE would end the
        // whole test process.
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string RawSocket::ReadUntil(std::string_view text, std::chrono::milliseconds limit) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Searching for an empty text succeeds at position 0, so empty is handled first and means no
    // stop text.
    while (!closed_ && (text.empty() || got.find(text) == std::string::npos)) {
        // Recomputed each round, so interrupted calls and trickling chunks cannot stretch the
        // total wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd waiting{fd_, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char chunk[16384];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            closed_ = true;
            break;
        }
        got.append(chunk, static_cast<std::size_t>(n));
    }
    return got;
}

std::string RawSocket::ReadUntilClosed(std::chrono::milliseconds limit) { return ReadUntil({}, limit); }

bool RawSocket::PeerHasClosed() {
    if (closed_) return true;
    pollfd waiting{fd_, POLLIN, 0};
    if (::poll(&waiting, 1, 0) <= 0) return false;
    char byte;
    // Peeking leaves the byte for the next read. Unread data hides a close behind it until it has
    // been read.
    const ssize_t n = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n <= 0) closed_ = true;
    return closed_;
}

}  // namespace testing_support
