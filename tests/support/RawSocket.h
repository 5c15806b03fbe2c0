// A loopback TCP client that sends exactly the bytes a test gives, for what a
// proper HTTP client never sends: nothing at all, a head a line at a time,
// a malformed request line. Reads are bounded by a deadline.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace testing_support {

class RawSocket {
public:
    /// Connects to 127.0.0.1:port; connected() says whether it did.
    explicit RawSocket(int port);
    ~RawSocket();
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;
    RawSocket(RawSocket&& other) noexcept;

    bool connected() const { return fd_ >= 0; }
    /// The descriptor, for a layer on top (TLS); the socket keeps owning it.
    int fd() const { return fd_; }
    /// False when not all of it could be written (the peer closed or reset).
    bool Send(std::string_view bytes);
    /// What arrives until the peer closes, or until `limit` has passed; closedByPeer() tells which.
    std::string ReadUntilClosed(std::chrono::milliseconds limit);
    /// What arrives until `text` has been seen (included), the peer closes, or `limit` passes.
    std::string ReadUntil(std::string_view text, std::chrono::milliseconds limit);
    /// True once a read saw the end of the stream or a reset.
    bool closedByPeer() const { return closed_; }
    /// Looks without waiting: true when the peer has closed (or reset) the connection by now.
    bool PeerHasClosed();

private:
    int fd_ = -1;
    bool closed_ = false;
};

}  // namespace testing_support
