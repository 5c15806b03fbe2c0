// Drawing into the frame: an RGBA picture (rows top first) with filled,
// textured and blended quads. No SDL here, so the same frame can be painted
// headless and measured.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>

#include "engine/image/Texture2D.h"

namespace desktop {

// A pixel is read and written as one four-byte access, not one per channel:
// the sanitizer builds check every access, and a window test paints millions
// of pixels (a quarter of the checks is minutes of CI time).
struct Rgba {
    std::uint8_t r, g, b, a;
};
inline Rgba LoadPixel(const std::uint8_t* p) {
    Rgba pixel;
    std::memcpy(&pixel, p, 4);
    return pixel;
}
inline void StorePixel(std::uint8_t* p, Rgba pixel) { std::memcpy(p, &pixel, 4); }
/// `count` pixels of one colour from p on, in copies that double (a handful of block copies, not one store a pixel).
void FillPixels(std::uint8_t* p, std::size_t count, Rgba pixel);

/// Screen pixels: x right, y down.
struct Quad {
    /// Corners in order: the element's lower left, lower right, upper right, upper left.
    glm::vec2 corner[4];
    /// The axis-aligned box around the corners.
    glm::vec4 Bounds() const;
    bool Contains(glm::vec2 point) const;
};

/// What part of a texture a quad shows, as fractions (u right, v up, 0..1).
struct TextureWindow {
    const engine::Texture2D* texture = nullptr;
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{1.0f};
};

class Canvas2D {
public:
    explicit Canvas2D(engine::Texture2D& target) : target_(target) {}

    int width() const { return target_.Width(); }
    int height() const { return target_.Height(); }

    void Clear(glm::vec4 color);
    /// Fills the part of the quad between fractions `from` and `to` of its
    /// own axes, tinted by colour (alpha blended); with a texture, its window
    /// is stretched over the whole quad.
    void FillQuad(const Quad& quad, glm::vec4 color, const TextureWindow& texture = {}, glm::vec2 from = glm::vec2(0.0f),
                  glm::vec2 to = glm::vec2(1.0f));
    void FillRect(glm::vec2 min, glm::vec2 max, glm::vec4 color);
    /// Blends a premultiplied-free RGBA block (rows top first) with its top left at (x, y), tinted.
    void Blit(const std::uint8_t* pixels, int width, int height, int pitch, int x, int y, glm::vec4 tint);
    /// A straight line, blended.
    void Line(glm::vec2 from, glm::vec2 to, glm::vec4 color, float thickness = 1.0f);

    void BlendPixel(int x, int y, glm::vec4 color);
    /// The RGBA rows, for painters that write pixels themselves.
    std::uint8_t* pixels() { return target_.Pixels().data(); }

private:
    engine::Texture2D& target_;
};

}  // namespace desktop
