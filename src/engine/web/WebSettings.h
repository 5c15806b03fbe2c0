// Limits and trust settings every web transfer runs under.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Limits.h"
#include "engine/image/Png.h"

namespace engine {

struct WebSettings {
    static constexpr std::size_t DEFAULT_MAX_BODY_BYTES = MAX_DOCUMENT_BYTES;

    /// PEM file of the certificate authorities to trust instead of the system store; empty = system store.
    std::string caFile;
    /// Time allowed to establish the connection (TCP and TLS); 0 = the library's default.
    long connectTimeoutMs = 10000;
    /// Time allowed for the whole transfer, redirects included; 0 = no limit.
    long totalTimeoutMs = 30000;
    /// A body longer than this ends the request with an error, counted while it arrives.
    std::size_t maxBodyBytes = DEFAULT_MAX_BODY_BYTES;
    /// Body bytes taken from the network in one Poll, over all transfers: the
    /// rest waits in the library and the kernel for later frames, so a large
    /// download never costs one frame more than a slice of it. At least one
    /// piece (up to 16 KiB) moves per Poll, so 0 still makes progress.
    std::size_t maxBytesPerPoll = 256 * 1024;
    /// The only pictures the game downloads are the cross-promotion's: banners of 512 x 128,
    /// list rows of 480 x 160, icons of 128 x 128. A picture may be at most 1024 on a side and
    /// 1 MiB decoded (four times the largest of those), so that a small file that inflates to a
    /// huge picture (a 4096 x 4096 one of zeros is 65 KB) is refused at its header, and no
    /// picture that passes costs more than a few frames' slices to decode.
    std::uint32_t maxPictureWidth = 1024;
    std::uint32_t maxPictureHeight = 1024;
    std::size_t maxPictureDecodedBytes = 1024 * 1024;
    /// Decoded picture bytes made in one Poll, over all pictures, in the order they were asked
    /// for: the rest waits for later frames (at least one row moves per Poll). Half of the largest
    /// picture allowed, some milliseconds of inflating at worst; a promotion's picture (256 KiB at
    /// most) is decoded in the frame its answer is handed over.
    std::size_t maxPictureBytesPerPoll = 512 * 1024;
    /// The decoder's limits for a downloaded picture (also what the picture cache reads back).
    PngLimits PictureLimits() const {
        PngLimits limits;
        limits.maxWidth = maxPictureWidth;
        limits.maxHeight = maxPictureHeight;
        limits.maxInputBytes = maxBodyBytes;
        limits.maxDecodedBytes = maxPictureDecodedBytes;
        return limits;
    }
    /// Redirects followed at most; one more is an error. Negative counts as 0.
    int maxRedirects = 5;
    /// Sent as User-Agent; empty sends none.
    std::string userAgent;
    /// "HOST:PORT:TO_HOST:TO_PORT": a connection for HOST:PORT is made to TO_HOST:TO_PORT
    /// instead, while the URL, the Host header and the certificate check keep HOST. Lets a
    /// server on a port picked at run time be named by one fixed address.
    std::vector<std::string> connectTo;

    /// Headless play on the virtual clock: an answer reaches the game at the first frame
    /// whose time is at least the request's start plus simulatedLatencySeconds, never
    /// sooner, and the frame loop waits on the wall clock for it before passing that
    /// point, so the same seed against the same backend plays the same run however
    /// fast the network is. Off: answers are taken in the frame they arrive.
    bool paceToVirtualClock = false;
    double simulatedLatencySeconds = 0.1;
    /// While paced: the wall-clock time a request may take in all before it ends as a time-out.
    long wallClockLimitMs = 10000;

    /// What the transport runs under. While paced the wall-clock limit is the one a request was
    /// promised, so the transport's own connect and total limits are raised to it where they
    /// are shorter: a limit of 60 s otherwise still ended a slow answer at 30 s.
    WebSettings ForTransport() const {
        WebSettings transport = *this;
        if (!paceToVirtualClock || wallClockLimitMs <= 0) return transport;
        if (transport.connectTimeoutMs > 0 && transport.connectTimeoutMs < wallClockLimitMs)
            transport.connectTimeoutMs = wallClockLimitMs;
        if (transport.totalTimeoutMs > 0 && transport.totalTimeoutMs < wallClockLimitMs)
            transport.totalTimeoutMs = wallClockLimitMs;
        return transport;
    }
};

}  // namespace engine
