// The shared state of one web request: what was asked for and how it ended.
// A transport fills it in; the routine that waits for it only reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class WebRequest {
public:
    /// A request for url, not yet started.
    explicit WebRequest(std::string url) : url(std::move(url)) {}

    /// The body as text, byte for byte (no decoding).
    std::string Text() const { return std::string(bytes.begin(), bytes.end()); }

    /// True once done with a failure; error then says why.
    bool Failed() const { return isDone && !error.empty(); }

    /// Forgets any earlier outcome; a transport calls this when it starts the request.
    void Reset() {
        isDone = false;
        error.clear();
        status = 0;
        bytes.clear();
    }

    std::string url;
    /// Set once, on the main thread, in the frame step where requests complete.
    bool isDone = false;
    /// Empty on success.
    std::string error;
    /// The final HTTP status; 0 when no response arrived.
    long status = 0;
    /// The body. Kept for HTTP error statuses (an error page), empty after a transport failure.
    std::vector<std::uint8_t> bytes;
};

/// The error text for an HTTP status of 400 or more when no status line is at hand: "HTTP 404".
inline std::string HttpStatusError(long status) { return "HTTP " + std::to_string(status); }

}  // namespace engine
