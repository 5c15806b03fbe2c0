// PNG decoder: any input must end in a texture or an error, never a crash,
// leak or over-limit allocation; a decoded picture survives re-encoding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/image/Png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Small limits keep each run fast; the checks they exercise are the same at any size.
    engine::PngLimits limits;
    limits.maxWidth = 1024;
    limits.maxHeight = 1024;
    limits.maxDecodedBytes = 4u * 1024u * 1024u;
    const auto result = engine::Png::Decode(std::span<const uint8_t>(data, size), limits);
    if (result.Ok() == !result.error.empty()) std::abort();
    // The same input a slice at a time, as the frames decode a download, ends the same way.
    {
        engine::PngDecoder decoder(std::span<const uint8_t>(data, size), limits);
        const size_t slice = size > 0 ? (static_cast<size_t>(data[size - 1]) + 1) * 256 : 0;
        bool done = false;
        for (int steps = 0; !done; ++steps) {
            if (steps > 8 * 1024 * 1024) std::abort();  // a slice moves a row at least
            size_t budget = slice;
            done = decoder.Step(budget);
        }
        const auto sliced = decoder.TakeResult();
        if (sliced.error != result.error || sliced.texture != result.texture) std::abort();
    }
    if (result.Ok()) {
        const auto& texture = *result.texture;
        if (texture.Width() <= 0 || texture.Height() <= 0 ||
            texture.Pixels().size() != static_cast<size_t>(texture.Width()) * texture.Height() * 4)
            std::abort();
        // A decoded picture must survive a round trip through the encoder.
        if (!(engine::Png::Decode(engine::Png::Encode(texture), limits).texture == result.texture)) std::abort();
    }
    return 0;
}
