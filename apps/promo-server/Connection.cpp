/*
 * Serves one accepted socket as HTTP/1.1, plain or over TLS, until it closes. StartConnection
 * enrolls the connection in the limit's waiting line and posts its start; a chain of asynchronous
 * steps then reads a request, gets a reply from the routes, writes it normally or in a fault's
 * shape, and goes on to the next request or drains and closes. Each pending handler holds a shared
 * pointer, which is what keeps the object alive. One movable deadline bounds the steps, except for
 * a stalled answer. After Close, handlers still to run find closed_ set and return.
 */
#include "Connection.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>

#include "ConnectionLimit.h"
#include "RequestTarget.h"
#include "Routes.h"
#include "TlsStream.h"

namespace promo {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr std::size_t HEADER_LIMIT = 16 * 1024;
constexpr std::size_t BODY_LIMIT = 64 * 1024;
// Sent as 320 chunks of CHUNK_BYTES.
constexpr std::size_t OVERSIZE_BYTES = 20u * 1024 * 1024;
constexpr std::size_t CHUNK_BYTES = 64 * 1024;
// The pause before each body byte of a slow answer: 50 bytes take at least 5 seconds.
constexpr auto SLOW_STEP = std::chrono::milliseconds(100);
// How long a closing connection reads what its client still sends, so that the answer is
// not lost to a reset: a closed socket with unread bytes resets, and the client may then
// drop the answer it had not read yet.
constexpr auto LINGER = std::chrono::seconds(2);

// Built on the first call and shared by all connections. It is exactly CHUNK_BYTES long, so no
// chunk of WriteFiller reaches past it, and being static it outlives the writes that point into
// it.
const std::string& Filler() {
    static const std::string filler(CHUNK_BYTES, 'x');
    return filler;
}

// The headers text goes in as it stands, so every line in it must bring its own line ending.
// Statuses 204 and 304 have no body and therefore get no type or length. Keeping the connection is
// the HTTP/1.1 default, so only closing is announced.
std::string Head(int status, const std::string& type, std::size_t length, const std::string& headers, bool keepAlive) {
    const bool bodiless = status == 204 || status == 304;
    std::string head;
    head.reserve(160 + headers.size());
    head += "HTTP/1.1 ";
    head += std::to_string(status);
    head += ' ';
    head += std::string_view(http::obsolete_reason(http::int_to_status(static_cast<unsigned>(status))));
    head += "\r\n";
    if (!bodiless) {
        head += "Content-Type: ";
        head += type;
        head += "\r\nContent-Length: ";
        head += std::to_string(length);
        head += "\r\n";
    }
    head += headers;
    if (!keepAlive) head += "Connection: close\r\n";
    head += "\r\n";
    return head;
}

// Tells a request that deserves an error reply from a connection that is simply over. Any code of
// Beast's HTTP category would do to name the category; the two excluded codes mean that the client
// stopped sending, before a request or inside one. Socket errors belong to other categories.
bool IsParseError(const beast::error_code& error) {
    return error.category() == http::make_error_code(http::error::bad_target).category() &&
           error != http::error::end_of_stream && error != http::error::partial_message;
}

// The transport is fixed at compile time. The TCP socket sits in socket_, and with TLS it moves
// into tls_ once the client has sent something; code that needs the bare socket goes through
// Lowest, which knows both places.
template <bool Tls>
class Connection final : public Closable, public std::enable_shared_from_this<Connection<Tls>> {
public:
    Connection(tcp::socket socket, const ConnectionContext& context)
        : context_(context), executor_(socket.get_executor()), timer_(executor_) {
        socket_.emplace(std::move(socket));
    }

    // An object that goes while still in the waiting line leaves it here, and the limit hears of
    // the end once per connection, however it came.
    ~Connection() override {
        if (waiting_) context_.limit.Working(place_);
        context_.limit.Ended();
    }

    // In the line of waiting connections in the order they were accepted, before any of them runs.
    void Enroll() { StartWaiting(); }

    void Start() {
        // This deadline covers the TLS handshake and the whole first request together: while
        // first_ is set, neither ReadRequest nor OnRead moves it.
        SetDeadline(Clock::now() + context_.settings.head);
        if constexpr (Tls) {
            // The TLS state is made only once the client sends its first bytes: a connection
            // that never does costs its socket alone.
            socket_->async_wait(tcp::socket::wait_read, [self = Self()](const beast::error_code& error) {
                if (self->closed_) return;
                if (error) return self->Close();
                // The stream takes the socket over before the emptied optional is dropped; from
                // here on the socket is found only inside tls_.
                self->tls_.emplace(std::move(*self->socket_), self->context_.tls->native_handle());
                self->socket_.reset();
                if (!self->tls_->ready()) return self->Close();
                self->tls_->async_handshake([self](const beast::error_code& failed) {
                    if (self->closed_) return;
                    if (failed) return self->Close();
                    self->ReadRequest();
                });
            });
        } else {
            ReadRequest();
        }
    }

    void CloseSoon() override {
        // Posted, not called, so that Close, which itself calls the limit, never runs inside the
        // caller's own call.
        net::post(executor_, [self = Self()] { self->Close(); });
    }

private:
    std::shared_ptr<Connection> Self() { return this->shared_from_this(); }

    // With TLS this needs tls_ to be filled, so it is only for steps after the handshake has
    // begun.
    auto& Stream() {
        if constexpr (Tls) return *tls_;
        else return *socket_;
    }
    // Works at any stage, also for a TLS connection that has not yet received a byte and still has
    // its socket in socket_. Close depends on that.
    tcp::socket& Lowest() {
        if constexpr (Tls) {
            if (tls_) return tls_->next_layer();
        }
        return *socket_;
    }

    void StartWaiting() {
        if (waiting_) return;
        // A weak pointer, so that the place in line does not own the connection. It is empty until
        // a shared_ptr owns the object, which is why enrolling is a call of its own and not part
        // of the constructor.
        place_ = context_.limit.Waiting(this->weak_from_this());
        waiting_ = true;
    }
    void StopWaiting() {
        if (!waiting_) return;
        context_.limit.Working(place_);
        waiting_ = false;
    }

    // One timer a connection, moved only when a deadline comes sooner: a later deadline is
    // taken up when the timer goes off, so most requests never touch the timer at all.
    void SetDeadline(Clock::time_point at) {
        deadline_ = at;
        // With the timer set for second 10, a deadline of 30 changes only deadline_, and OnTimer
        // re-arms for 30 when 10 comes. A deadline of 5 moves the timer, which aborts the old
        // wait.
        if (timerArmed_ && at >= timer_.expiry()) return;
        timerArmed_ = true;
        timer_.expires_at(at);
        ArmTimer();
    }
    void ArmTimer() {
        timer_.async_wait([self = Self()](const beast::error_code& error) { self->OnTimer(error); });
    }
    void OnTimer(const beast::error_code& error) {
        if (closed_ || error == net::error::operation_aborted) return;
        const auto now = Clock::now();
        if (timer_.expiry() > now) return;  // a sooner deadline set meanwhile has its own wait
        if (deadline_ <= now) return Close();
        timer_.expires_at(deadline_);
        ArmTimer();
    }

    void ReadRequest() {
        // A parser serves one message, so each request gets a new one, while buffer_ stays: it may
        // already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(HEADER_LIMIT);
        parser_->body_limit(BODY_LIMIT);
        headBegun_ = buffer_.size() > 0;
        // Leftover bytes mean that the next request has begun, so the head limit applies at once
        // instead of the idle one.
        if (!first_) SetDeadline(Clock::now() + (headBegun_ ? context_.settings.head : context_.settings.idle));
        StartWaiting();
        ReadSome();
    }
    // Reads piece by piece rather than a whole request at once, so that OnRead can see the first
    // bytes arrive and change the deadline.
    void ReadSome() {
        http::async_read_some(Stream(), buffer_, *parser_, [self = Self()](const beast::error_code& error, std::size_t) {
            self->OnRead(error);
        });
    }
    void OnRead(const beast::error_code& error) {
        if (closed_) return;
        if (error) return IsParseError(error) ? Malformed(error) : Close();
        if (!parser_->is_done()) {
            // The first bytes end the idle time. This happens once per request, so later bytes do
            // not extend the limit, which runs until the body is complete too.
            if (!headBegun_) {
                headBegun_ = true;
                if (!first_) SetDeadline(Clock::now() + context_.settings.head);
            }
            return ReadSome();
        }
        first_ = false;
        // A connection with a request in hand is no longer waiting; ReadRequest puts it back in
        // line after the answer.
        StopWaiting();
        started_ = Clock::now();
        const auto& request = parser_->get();
        keepAlive_ = request.keep_alive();
        head_ = request.method() == http::verb::head;
        method_ = std::string(request.method_string());
        target_ = std::string(request.target());
        Reply reply = context_.routes.Answer(method_, target_, request[http::field::if_none_match]);
        if (reply.fault) return Shape(std::move(reply));
        Send(std::move(reply));
    }

    void Malformed(const beast::error_code& error) {
        first_ = false;
        StopWaiting();
        started_ = Clock::now();
        // After a broken request there is no telling where the next one would start, so the
        // connection ends with this answer.
        keepAlive_ = false;
        head_ = false;
        // What the log can name: the request line if the parser got that far, else what it refused.
        const auto& partial = parser_->get();
        const bool lineRead = !partial.target().empty();
        if (lineRead) {
            method_ = std::string(partial.method_string());
            target_ = std::string(partial.target());
        } else {
            const std::string_view seen(static_cast<const char*>(buffer_.data().data()), buffer_.size());
            // Without a line end, find gives npos and the cut falls at 256 bytes. A line "GET /a b
            // HTTP/1.1" yields the method GET and the target "/a b"; a line without a space is
            // logged whole as the target, with "-" for the method.
            const std::string_view line = seen.substr(0, std::min<std::size_t>(seen.find("\r\n"), 256));
            const std::size_t space = line.find(' ');
            method_ = space == std::string_view::npos || space == 0 ? "-" : std::string(line.substr(0, space));
            std::string_view target = space == std::string_view::npos ? line : line.substr(space + 1);
            if (const std::size_t version = target.rfind(" HTTP/"); version != std::string_view::npos)
                target = target.substr(0, version);
            target_ = std::string(target);
        }
        // If the limit was reached before the request line was complete, the target is what was
        // too long; otherwise it was the header fields.
        if (error == http::error::header_limit && !lineRead)
            return Send(ErrorReply(414, "request target longer than " + std::to_string(HEADER_LIMIT) + " bytes"));
        if (error == http::error::header_limit)
            return Send(ErrorReply(431, "request head longer than " + std::to_string(HEADER_LIMIT) + " bytes"));
        if (error == http::error::body_limit)
            return Send(ErrorReply(413, "request body longer than " + std::to_string(BODY_LIMIT) + " bytes"));
        Send(ErrorReply(400, "malformed request: " + error.message()));
    }

    // The bytes logged are the body length the caller passes, not a count of what was sent. The
    // time runs from the moment the request was read or refused, so waiting for the client is left
    // out.
    void Log(int status, std::size_t bytes) {
        if (!context_.log) return;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
        char timing[32];
        std::snprintf(timing, sizeof timing, " %.1fms", ms);
        context_.log(method_ + " " + Printable(target_) + " " + std::to_string(status) + " " + std::to_string(bytes) + timing);
    }

    void Send(Reply reply) {
        // The buffers below point into reply_ and head_text_, so both are members that must stay
        // unchanged until the write completes.
        reply_ = std::move(reply);
        const std::size_t length = reply_.body->size();
        head_text_ = Head(reply_.status, reply_.type, length, reply_.headers, keepAlive_);
        // A HEAD request gets the length of the body it would have had, but not the body.
        const bool withBody = !head_ && reply_.status != 204 && reply_.status != 304;
        const std::array<net::const_buffer, 2> buffers{net::buffer(head_text_),
                                                       withBody ? net::buffer(*reply_.body) : net::const_buffer()};
        SetDeadline(Clock::now() + context_.settings.write);
        net::async_write(Stream(), buffers, [self = Self(), length](const beast::error_code& error, std::size_t) {
            if (self->closed_) return;
            self->Log(self->reply_.status, length);
            self->Answered(error);
        });
    }

    // The answer is out: the next request, or the end.
    void Answered(const beast::error_code& error) {
        reply_ = Reply{};
        if (error) return Close();
        if (keepAlive_) return ReadRequest();
        Linger();
    }

    void Linger() {
        beast::error_code ignored;
        // Closing only the sending side lets the client see the end of the answer while this side
        // keeps reading.
        Lowest().shutdown(tcp::socket::shutdown_send, ignored);
        SetDeadline(Clock::now() + LINGER);
        Drain();
    }
    void Drain() {
        // What arrives is overwritten by the next read and never parsed. The deadline is not
        // renewed here, so LINGER bounds the whole drain, however much the client sends.
        buffer_.clear();
        Lowest().async_read_some(buffer_.prepare(4096), [self = Self()](const beast::error_code& error, std::size_t) {
            if (self->closed_) return;
            if (error) return self->Close();
            self->Drain();
        });
    }

    // A fault rule's shape of the answer on the wire.
    void Shape(Reply reply) {
        reply_ = std::move(reply);
        const std::string& body = *reply_.body;
        const FaultKind kind = reply_.fault->kind;
        // The length announced need not be the length sent. For a body of 300 bytes, Oversize
        // declares 20 MiB and Truncate 1324. Refuse declares at least 1, because with 0 an answer
        // without a body would be complete.
        std::size_t length = body.size();
        if (kind == FaultKind::Oversize) length = OVERSIZE_BYTES;
        if (kind == FaultKind::Truncate) length = body.size() + 1024;
        if (kind == FaultKind::Refuse) length = std::max<std::size_t>(1, body.size());
        declared_ = length;
        if (kind == FaultKind::Stall) {
            // Never answered: the connection stays until its client leaves or the server stops.
            deadline_ = Clock::time_point::max();
            return AwaitLeaving();
        }
        head_text_ = Head(reply_.status, reply_.type, length, reply_.headers, keepAlive_);
        // For the same 300 bytes, Reset sends 150 and Truncate all 300 of the 1324 declared. The
        // other kinds send the head alone here.
        std::size_t sent = 0;  // of the body, with the head
        if (kind == FaultKind::Reset) sent = body.size() / 2;
        if (kind == FaultKind::Truncate) sent = body.size();
        const std::array<net::const_buffer, 2> buffers{net::buffer(head_text_), net::buffer(body.data(), sent)};
        SetDeadline(Clock::now() + context_.settings.write);
        net::async_write(Stream(), buffers, [self = Self(), kind](const beast::error_code& error, std::size_t) {
            if (self->closed_) return;
            // These three close at once, without Linger, so the client sees the connection end
            // before the declared length has arrived.
            if (error || kind == FaultKind::Refuse || kind == FaultKind::Reset || kind == FaultKind::Truncate) {
                self->Log(self->reply_.status, self->declared_);
                return self->Close();
            }
            self->written_ = 0;
            if (kind == FaultKind::Oversize) return self->WriteFiller();
            self->WriteSlowly();
        });
    }

    // Sends filler in place of the reply's own body until declared_ is reached. The write limit
    // starts anew with each chunk, so it bounds a chunk and not the whole answer.
    void WriteFiller() {
        if (written_ >= declared_) {
            Log(reply_.status, declared_);
            return Answered({});
        }
        const std::size_t chunk = std::min(CHUNK_BYTES, declared_ - written_);
        SetDeadline(Clock::now() + context_.settings.write);
        net::async_write(Stream(), net::buffer(Filler().data(), chunk), [self = Self()](const beast::error_code& error, std::size_t n) {
            if (self->closed_) return;
            if (error) {
                self->Log(self->reply_.status, self->declared_);
                return self->Close();
            }
            self->written_ += n;
            self->WriteFiller();
        });
    }

    // One pause, then one byte, until the body is out; an empty body is finished at once. The
    // deadline of the previous write still runs during the pause, so the write setting has to be
    // longer than SLOW_STEP.
    void WriteSlowly() {
        if (written_ >= declared_) {
            Log(reply_.status, declared_);
            return Answered({});
        }
        if (!pace_) pace_.emplace(executor_);
        pace_->expires_after(SLOW_STEP);
        pace_->async_wait([self = Self()](const beast::error_code& waited) {
            if (self->closed_ || waited) return;
            self->SetDeadline(Clock::now() + self->context_.settings.write);
            net::async_write(self->Stream(), net::buffer(self->reply_.body->data() + self->written_, 1),
                             [self](const beast::error_code& error, std::size_t) {
                                 if (self->closed_) return;
                                 if (error) {
                                     self->Log(self->reply_.status, self->declared_);
                                     return self->Close();
                                 }
                                 ++self->written_;
                                 self->WriteSlowly();
                             });
        });
    }

    // Readable with bytes means the client is still sending: up to 512 are thrown away and the
    // wait begins again, at once if more are left. Readable with none, or an error, means it has
    // left. The read is on the bare socket, so TLS data is discarded undecoded.
    void AwaitLeaving() {
        Lowest().async_wait(tcp::socket::wait_read, [self = Self()](const beast::error_code& error) {
            if (self->closed_) return;
            std::array<char, 512> scratch;
            beast::error_code read;
            if (!error) {
                const std::size_t available = self->Lowest().available(read);
                if (!read && available > 0) {
                    self->Lowest().read_some(net::buffer(scratch), read);
                    if (!read) return self->AwaitLeaving();
                }
            }
            self->Log(503, 0);
            self->Close();
        });
    }

    void Close() {
        if (closed_) return;
        closed_ = true;
        StopWaiting();
        beast::error_code ignored;
        // A pending timer wait holds a shared pointer; without the cancel the object would live on
        // until the timer went off. Closing the socket likewise ends outstanding reads and writes
        // with an error.
        timer_.cancel();
        if (pace_) pace_->cancel();
        Lowest().close(ignored);
    }

    // Held by reference, so the context must outlive every connection.
    const ConnectionContext& context_;
    // Declared before timer_, which is built from it: members are initialised in this order.
    net::any_io_executor executor_;
    std::optional<tcp::socket> socket_;
    std::optional<TlsStream> tls_;
    net::steady_timer timer_;
    std::optional<net::steady_timer> pace_;
    Clock::time_point deadline_{};
    bool timerArmed_ = false;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    // Has a meaning only while waiting_ is set.
    ConnectionLimit::Place place_{};
    // head_ says that the request's method was HEAD; the text of the response head is head_text_.
    bool waiting_ = false, first_ = true, headBegun_ = false, keepAlive_ = true, head_ = false, closed_ = false;
    Clock::time_point started_{};
    std::string method_, target_, head_text_;
    Reply reply_;
    // The length announced and the bytes sent so far, used by the fault shapes only.
    std::size_t declared_ = 0, written_ = 0;
};

}  // namespace

void StartConnection(tcp::socket socket, const ConnectionContext& context) {
    // Taken before the socket is moved away. The posted handler then holds the connection until
    // Start has given a share to its own handlers. Enrolling happens here, ahead of the post, so
    // the line follows the order of these calls and not the order in which the starts run.
    const auto executor = socket.get_executor();
    if (context.tls) {
        auto connection = std::make_shared<Connection<true>>(std::move(socket), context);
        connection->Enroll();
        net::post(executor, [connection] { connection->Start(); });
    } else {
        auto connection = std::make_shared<Connection<false>>(std::move(socket), context);
        connection->Enroll();
        net::post(executor, [connection] { connection->Start(); });
    }
}

}  // namespace promo
