#include "TlsStream.h"

#include <boost/asio/ssl/error.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <sys/socket.h>

#include <cerrno>
#include <cstdint>

namespace promo {
namespace {

namespace net = boost::asio;

// The socket as OpenSSL's BIO, sending with MSG_NOSIGNAL: OpenSSL's own socket BIO writes
// with write(), and a client gone away would raise SIGPIPE and end the process.
int Descriptor(BIO* bio) { return static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(bio))); }

bool WouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

int SocketWrite(BIO* bio, const char* data, int size) {
    BIO_clear_retry_flags(bio);
    const ssize_t sent = ::send(Descriptor(bio), data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
    if (sent >= 0) return static_cast<int>(sent);
    if (WouldBlock()) BIO_set_retry_write(bio);
    return -1;
}

int SocketRead(BIO* bio, char* data, int size) {
    BIO_clear_retry_flags(bio);
    const ssize_t got = ::recv(Descriptor(bio), data, static_cast<std::size_t>(size), 0);
    if (got >= 0) return static_cast<int>(got);
    if (WouldBlock()) BIO_set_retry_read(bio);
    return -1;
}

long SocketControl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

const BIO_METHOD* SocketMethod() {
    static BIO_METHOD* const method = [] {
        BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "promo-server socket");
        if (made) {
            BIO_meth_set_write(made, SocketWrite);
            BIO_meth_set_read(made, SocketRead);
            BIO_meth_set_ctrl(made, SocketControl);
        }
        return made;
    }();
    return method;
}

}  // namespace

TlsStream::TlsStream(socket_type socket, SSL_CTX* context) : socket_(std::move(socket)) {
    boost::system::error_code failed;
    // OpenSSL reads the socket itself: a blocking one would hold the thread.
    socket_.non_blocking(true, failed);
    if (failed) return;
    ssl_ = SSL_new(context);
    if (!ssl_) return;
    BIO* bio = SocketMethod() ? BIO_new(SocketMethod()) : nullptr;
    if (!bio) {
        SSL_free(ssl_);
        ssl_ = nullptr;
        return;
    }
    BIO_set_data(bio, reinterpret_cast<void*>(static_cast<std::intptr_t>(socket_.native_handle())));
    BIO_set_init(bio, 1);
    SSL_set_bio(ssl_, bio, bio);  // one reference, for both directions
    SSL_set_accept_state(ssl_);
    // A write that would block returns what it wrote (the caller writes the rest); a read takes
    // what the socket has in one call rather than a record's header and body apart.
    SSL_set_mode(ssl_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_set_read_ahead(ssl_, 1);
}

TlsStream::~TlsStream() {
    // The socket is closed by its own destructor: the BIO only names it.
    if (ssl_) SSL_free(ssl_);
}

TlsStream::Want TlsStream::Attempt(Operation what, void* data, std::size_t size, std::size_t& done,
                                   boost::beast::error_code& error) {
    done = 0;
    if (!ssl_) {
        error = net::error::no_memory;
        return Want::Nothing;
    }
    if (what != Operation::Handshake && size == 0) return Want::Nothing;
    // The error queue is the thread's: what another connection left there would be read as ours.
    ERR_clear_error();
    int result = 0;
    switch (what) {
        case Operation::Handshake:
            result = SSL_do_handshake(ssl_);
            break;
        case Operation::Read:
            result = SSL_read_ex(ssl_, data, size, &done);
            break;
        case Operation::Write:
            result = SSL_write_ex(ssl_, data, size, &done);
            break;
    }
    if (result == 1) return Want::Nothing;
    const int systemError = errno;
    done = 0;
    switch (SSL_get_error(ssl_, result)) {
        case SSL_ERROR_WANT_READ:
            return Want::Read;
        case SSL_ERROR_WANT_WRITE:
            return Want::Write;
        case SSL_ERROR_ZERO_RETURN:
            error = net::error::eof;
            break;
        case SSL_ERROR_SYSCALL:
            if (ERR_peek_error() == 0 && systemError != 0)
                error = boost::beast::error_code(systemError, boost::system::system_category());
            else
                error = net::error::eof;
            break;
        default: {
            const unsigned long reason = ERR_get_error();
            if (ERR_GET_REASON(reason) == SSL_R_UNEXPECTED_EOF_WHILE_READING)
                error = net::ssl::error::stream_truncated;
            else
                error = boost::beast::error_code(static_cast<int>(reason ? reason : 1), net::error::get_ssl_category());
            break;
        }
    }
    ERR_clear_error();
    return Want::Nothing;
}

}  // namespace promo
