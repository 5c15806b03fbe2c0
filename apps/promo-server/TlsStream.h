// A server's TLS over one TCP socket, for Beast's readers and Asio's writers:
// OpenSSL reads and writes the (non-blocking) socket itself, and a call that
// would block waits for the socket to be ready and tries again. So the only
// buffers a connection has are OpenSSL's own, which it gives back while the
// connection waits (SSL_MODE_RELEASE_BUFFERS on the context): a kept-alive
// client that sends nothing costs its socket and its TLS state, no more.
// (Asio's ssl::stream keeps some 70 KB of buffers per connection for its whole life.)
//
// One operation at a time in each direction, all on the connection's strand.
#pragma once

#include <boost/asio/compose.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/error.hpp>

#include <cstddef>
#include <utility>
#include <vector>

using SSL = struct ssl_st;
using SSL_CTX = struct ssl_ctx_st;

namespace promo {

class TlsStream {
public:
    using socket_type = boost::asio::ip::tcp::socket;
    using executor_type = socket_type::executor_type;

    /// The server's side of a TLS connection on `socket`; check ready() before use.
    TlsStream(socket_type socket, SSL_CTX* context);
    ~TlsStream();
    TlsStream(const TlsStream&) = delete;
    TlsStream& operator=(const TlsStream&) = delete;

    /// False when OpenSSL could not make the connection's state (out of memory).
    bool ready() const { return ssl_ != nullptr; }
    executor_type get_executor() noexcept { return socket_.get_executor(); }
    socket_type& next_layer() { return socket_; }

    /// The handshake as the server: void(error_code).
    template <class Token>
    auto async_handshake(Token&& token) {
        return boost::asio::async_compose<Token, void(boost::beast::error_code)>(
            Op<false>{*this, Operation::Handshake, nullptr, 0}, token, socket_);
    }

    /// Some bytes into the first non-empty buffer: void(error_code, bytes). The peer's close is eof.
    template <class MutableBuffers, class Token>
    auto async_read_some(const MutableBuffers& buffers, Token&& token) {
        const boost::asio::mutable_buffer first = First<boost::asio::mutable_buffer>(buffers);
        return boost::asio::async_compose<Token, void(boost::beast::error_code, std::size_t)>(
            Op<true>{*this, Operation::Read, first.data(), first.size()}, token, socket_);
    }

    /// Some bytes of the buffers: void(error_code, bytes). Small leading buffers (an answer's
    /// head and its body) go out as one record, in one send, as Asio's stream does.
    template <class ConstBuffers, class Token>
    auto async_write_some(const ConstBuffers& buffers, Token&& token) {
        Op<true> op{*this, Operation::Write, nullptr, 0};
        std::size_t total = 0, pieces = 0;
        for (auto it = boost::asio::buffer_sequence_begin(buffers); it != boost::asio::buffer_sequence_end(buffers); ++it) {
            const boost::asio::const_buffer buffer(*it);
            if (buffer.size() == 0) continue;
            if (pieces > 0 && total + buffer.size() > RECORD_BYTES) break;
            if (pieces == 0) op.data = const_cast<void*>(buffer.data());
            total += buffer.size();
            ++pieces;
        }
        op.size = total;
        if (pieces > 1) {
            op.gathered.reserve(total);
            for (auto it = boost::asio::buffer_sequence_begin(buffers); op.gathered.size() < total; ++it) {
                const boost::asio::const_buffer buffer(*it);
                const char* bytes = static_cast<const char*>(buffer.data());
                op.gathered.insert(op.gathered.end(), bytes, bytes + buffer.size());
            }
        }
        return boost::asio::async_compose<Token, void(boost::beast::error_code, std::size_t)>(std::move(op), token, socket_);
    }

private:
    enum class Operation { Handshake, Read, Write };
    enum class Want { Nothing, Read, Write };
    static constexpr std::size_t RECORD_BYTES = 16 * 1024;  // a TLS record's most plaintext

    /// One try of `what`: done (with `done` bytes or `error`), or what the socket must be ready for.
    Want Attempt(Operation what, void* data, std::size_t size, std::size_t& done, boost::beast::error_code& error);

    template <class Buffer, class Buffers>
    static Buffer First(const Buffers& buffers) {
        for (auto it = boost::asio::buffer_sequence_begin(buffers); it != boost::asio::buffer_sequence_end(buffers); ++it) {
            const Buffer buffer(*it);
            if (buffer.size() > 0) return buffer;
        }
        return Buffer();
    }

    template <bool Sized>
    struct Op {
        TlsStream& stream;
        Operation what;
        void* data;
        std::size_t size;
        std::vector<char> gathered{};  ///< the leading buffers in one piece, when there are several
        std::size_t done = 0;
        boost::beast::error_code error{};
        bool waited = false, finished = false;

        template <class Self>
        void operator()(Self& self, boost::beast::error_code waitError = {}) {
            if (!finished) {
                if (waitError) {
                    error = waitError;
                } else {
                    // The gathered bytes keep their place as the operation moves (a vector's buffer moves with it).
                    void* bytes = gathered.empty() ? data : gathered.data();
                    switch (stream.Attempt(what, bytes, size, done, error)) {
                        case Want::Read:
                            waited = true;
                            return stream.socket_.async_wait(socket_type::wait_read, std::move(self));
                        case Want::Write:
                            waited = true;
                            return stream.socket_.async_wait(socket_type::wait_write, std::move(self));
                        case Want::Nothing:
                            break;
                    }
                }
                finished = true;
                // Done without waiting: the handler is never called from within the call that began it.
                if (!waited) return boost::asio::post(std::move(self));
            }
            if constexpr (Sized) self.complete(error, done);
            else self.complete(error);
        }
    };

    socket_type socket_;
    SSL* ssl_ = nullptr;
};

}  // namespace promo
