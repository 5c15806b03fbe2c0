// A picture in memory: RGBA, 8 bits a channel, rows from the top down. What
// the PNG codec reads and writes and what sprites cut their rectangles from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// One RGBA pixel, 8 bits a channel, alpha not premultiplied.
struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    friend bool operator==(const Color32&, const Color32&) = default;
};

class Texture2D {
public:
    static constexpr size_t BYTES_PER_PIXEL = 4;

    /// An empty texture (0 x 0).
    Texture2D() = default;
    /// A texture of the given size, every pixel transparent black.
    /// Throws std::invalid_argument for a negative size or one too large to address.
    Texture2D(int width, int height, std::string name = {});
    /// A texture over ready pixels (width * height * 4 bytes, top row first).
    /// Throws std::invalid_argument when the pixel count does not match the size.
    Texture2D(int width, int height, std::vector<uint8_t> pixels, std::string name = {});

    /// Width in pixels.
    int Width() const { return width_; }
    /// Height in pixels.
    int Height() const { return height_; }
    /// True for a 0-pixel texture.
    bool Empty() const { return width_ == 0 || height_ == 0; }

    /// The RGBA bytes, row-major, top row first, no padding between rows.
    std::span<const uint8_t> Pixels() const { return pixels_; }
    std::span<uint8_t> Pixels() { return pixels_; }

    /// The pixel at column x, row y (row 0 is the top); transparent black outside the texture.
    Color32 GetPixel(int x, int y) const;
    /// Sets the pixel at column x, row y; a coordinate outside the texture changes nothing.
    void SetPixel(int x, int y, Color32 color);

    /// A label for logs and tools; not part of the picture.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    /// Same picture: same size and same pixels. The name is a label and is not compared,
    /// so a decoded copy equals the texture it was encoded from.
    friend bool operator==(const Texture2D& a, const Texture2D& b);

private:
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    size_t Offset(int x, int y) const {
        return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * BYTES_PER_PIXEL;
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    std::string name_;
};

}  // namespace engine
