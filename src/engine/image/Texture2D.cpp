// Size checks live in the constructors so that every other operation can
// trust pixels_.size() == width * height * 4.
#include "engine/image/Texture2D.h"

#include <limits>
#include <stdexcept>

namespace engine {
namespace {

size_t ByteCount(int width, int height) {
    if (width < 0 || height < 0)
        throw std::invalid_argument("Texture2D: negative size " + std::to_string(width) + " x " + std::to_string(height));
    // Widened before multiplying, as 40000 x 40000 x 4 already overflows an int. Even two factors
    // of 2^31 - 1 give a product just under 2^64, so this cannot wrap.
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * Texture2D::BYTES_PER_PIXEL;
    if (bytes > std::numeric_limits<size_t>::max() / 2)
        throw std::invalid_argument("Texture2D: size " + std::to_string(width) + " x " + std::to_string(height) + " is too large");
    return static_cast<size_t>(bytes);
}

}  // namespace

// ByteCount runs in the initialiser list, so a bad size throws before any pixel memory is
// requested.
Texture2D::Texture2D(int width, int height, std::string name)
    : width_(width), height_(height), pixels_(ByteCount(width, height), 0), name_(std::move(name)) {}

Texture2D::Texture2D(int width, int height, std::vector<uint8_t> pixels, std::string name)
    : width_(width), height_(height), pixels_(std::move(pixels)), name_(std::move(name)) {
    // The parameter was moved from above, so the check reads pixels_. A 2 x 3 texture needs
    // exactly 24 bytes.
    const size_t expected = ByteCount(width, height);
    if (pixels_.size() != expected)
        throw std::invalid_argument("Texture2D: " + std::to_string(pixels_.size()) + " pixel bytes for " +
                                    std::to_string(width) + " x " + std::to_string(height) + ", expected " +
                                    std::to_string(expected));
}

Color32 Texture2D::GetPixel(int x, int y) const {
    // Must precede Offset, whose casts to size_t would turn a negative coordinate into a huge
    // index. Inside a texture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    if (!Contains(x, y)) return {};
    const uint8_t* p = pixels_.data() + Offset(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
    if (!Contains(x, y)) return;
    uint8_t* p = pixels_.data() + Offset(x, y);
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

bool operator==(const Texture2D& a, const Texture2D& b) {
    // The sizes matter as well as the bytes: 2 x 3 and 3 x 2 both hold 24.
    return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
}

}  // namespace engine
