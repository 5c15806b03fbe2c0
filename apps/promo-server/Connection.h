// One client connection, driven by the server's io_context: no thread of its
// own, so a connection that sends nothing, or a header line now and then,
// holds only its socket and its deadline. Deadlines: the TLS handshake and the
// first request's head within `head` of the accept; later, the next request
// within `idle` of the last answer and its head within `head` of its first
// bytes; each write within `write`. A malformed request is answered at once
// (then the connection closes), and each fault rule shapes its answer here.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include <chrono>
#include <functional>
#include <string>

namespace promo {

class ConnectionLimit;
class Routes;

struct ConnectionSettings {
    std::chrono::milliseconds head{5000};
    std::chrono::milliseconds idle{30000};
    std::chrono::milliseconds write{30000};
};

struct ConnectionContext {
    Routes& routes;
    ConnectionLimit& limit;
    boost::asio::ssl::context* tls;  ///< nullptr: plain HTTP
    ConnectionSettings settings;
    std::function<void(const std::string&)> log;  ///< one access-log line
};

/// Serves `socket` (already counted by the limit) until it ends; `context` outlives it.
void StartConnection(boost::asio::ip::tcp::socket socket, const ConnectionContext& context);

}  // namespace promo
