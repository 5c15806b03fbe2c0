// PNG decoding with limits for untrusted pictures, and a deterministic PNG
// encoder whose bytes are hashed by the picture cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/image/Texture2D.h"

namespace engine {

/// What Png::Decode accepts. Pictures come from the network, so every size is bounded.
struct PngLimits {
    uint32_t maxWidth = 4096;
    uint32_t maxHeight = 4096;
    /// The encoded file, checked before anything is read.
    size_t maxInputBytes = 16u * 1024u * 1024u;
    /// width * height * 4, checked before the pixels are allocated.
    size_t maxDecodedBytes = 64u * 1024u * 1024u;
};

/// A decoded texture, or the reason there is none.
struct PngDecodeResult {
    std::optional<Texture2D> texture;
    std::string error;

    /// True when texture holds the picture (error is then empty).
    bool Ok() const { return texture.has_value(); }
};

/// A decode done a slice at a time, so that a large picture never costs one frame more than a
/// slice of it. The bytes must outlive the decoder. Construction checks the header and the limits;
/// nothing is thrown.
class PngDecoder {
public:
    PngDecoder(std::span<const uint8_t> bytes, const PngLimits& limits);
    ~PngDecoder();
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    /// Decodes the rows whose pixels fit in `budgetBytes` (at least one row) and takes what they
    /// used off it; true once the decode has ended, with the picture or an error. The rows a step
    /// takes depend on the picture and the budget alone, never on the clock.
    bool Step(size_t& budgetBytes);
    /// The outcome, once Step has returned true.
    PngDecodeResult TakeResult();

private:
    struct State;
    std::unique_ptr<State> state_;
};

class Png {
public:
    /// Decodes any PNG (every colour type, bit depth and interlacing) to RGBA8. Gamma,
    /// colour-profile and text chunks are ignored: the pixels are the stored samples.
    /// Malformed, truncated or over-limit input gives an error; nothing is thrown.
    static PngDecodeResult Decode(std::span<const uint8_t> bytes, const PngLimits& limits = {});

    /// Encodes the texture as an 8-bit RGBA PNG with fixed settings: one picture, one byte
    /// sequence. Empty for an empty texture, or if libpng fails (logged as an error).
    static std::vector<uint8_t> Encode(const Texture2D& texture);
};

}  // namespace engine
