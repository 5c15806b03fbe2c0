/*
 * Rasterises in software, straight into the target texture's RGBA bytes. FillRect and Line only
 * build a Quad for FillQuad, which tests pixel centres on the quad's own axes and then either
 * copies solid runs through FillPixels or blends pixel by pixel. Blit and BlendPixel clip to the
 * frame themselves. There is no depth: a later call paints over an earlier one, so the order of
 * calls decides what is in front.
 */
#include "desktop/Canvas2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace desktop {
namespace {

// Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
inline std::uint8_t ToByte(float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The sign tells on which side of a the vector b lies; parallel vectors give 0.
float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

/// The pixel under colour `rgb` at coverage a (0..1], opaque afterwards.
inline Rgba Blend(Rgba under, float r, float g, float b, float a) {
    // White at coverage 0.25 over black gives 63.75, stored as 64.
    return {ToByte(r * a + under.r / 255.0f * (1 - a)), ToByte(g * a + under.g / 255.0f * (1 - a)),
            ToByte(b * a + under.b / 255.0f * (1 - a)), 255};
}

}  // namespace

// For 5 pixels the filled length grows 1, 2, 4, 5. A copy is never longer than what is already
// filled, so source and destination do not overlap, as memcpy requires.
void FillPixels(std::uint8_t* p, std::size_t count, Rgba pixel) {
    if (count == 0) return;
    StorePixel(p, pixel);
    for (std::size_t done = 1; done < count;) {
        const std::size_t copy = std::min(done, count - done);
        std::memcpy(p + done * 4, p, copy * 4);
        done += copy;
    }
}

glm::vec4 Quad::Bounds() const {
    glm::vec2 lo = corner[0], hi = corner[0];
    for (const glm::vec2& c : corner) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {lo.x, lo.y, hi.x, hi.y};
}

// Works for either winding. A point exactly on an edge gives 0, sets neither flag and so counts as
// inside.
bool Quad::Contains(glm::vec2 point) const {
    // The corners go round one way; inside means on the same side of all four edges.
    bool positive = false, negative = false;
    for (int i = 0; i < 4; ++i) {
        const float side = Cross(corner[(i + 1) % 4] - corner[i], point - corner[i]);
        if (side > 0) positive = true;
        if (side < 0) negative = true;
    }
    return !(positive && negative);
}

// The colour's alpha is ignored; the frame is left opaque.
void Canvas2D::Clear(glm::vec4 color) {
    auto pixels = target_.Pixels();
    FillPixels(pixels.data(), pixels.size() / 4, {ToByte(color.r), ToByte(color.g), ToByte(color.b), 255});
}

void Canvas2D::BlendPixel(int x, int y, glm::vec4 color) {
    if (x < 0 || y < 0 || x >= width() || y >= height() || color.a <= 0.0f) return;
    std::uint8_t* p = target_.Pixels().data() + (static_cast<std::size_t>(y) * width() + x) * 4;
    // Above 1 the weight of the pixel underneath, 1 - a, would turn negative.
    const float a = std::min(color.a, 1.0f);
    StorePixel(p, Blend(LoadPixel(p), color.r, color.g, color.b, a));
}

// The quad is treated as a parallelogram spanned from its lower left corner; the upper right
// corner only affects the bounding box.
void Canvas2D::FillQuad(const Quad& quad, glm::vec4 color, const TextureWindow& texture, glm::vec2 from, glm::vec2 to) {
    if (color.a <= 0.0f) return;
    const glm::vec2 origin = quad.corner[0];
    const glm::vec2 axisU = quad.corner[1] - origin;
    const glm::vec2 axisV = quad.corner[3] - origin;
    // Signed area of the parallelogram and divisor of u and v, so a collapsed or non-finite quad
    // has to leave before they are used.
    const float det = Cross(axisU, axisV);
    if (std::abs(det) < 1e-6f || !std::isfinite(det)) return;
    const glm::vec4 bounds = quad.Bounds();
    // Clipping the box to the frame here is what lets the loops below write without checking each
    // pixel.
    int x0 = std::max(0, static_cast<int>(std::floor(bounds.x)));
    int y0 = std::max(0, static_cast<int>(std::floor(bounds.y)));
    int x1 = std::min(width(), static_cast<int>(std::ceil(bounds.z)));
    int y1 = std::min(height(), static_cast<int>(std::ceil(bounds.w)));
    if (x0 >= x1 || y0 >= y1) return;
    // Where a pixel's centre lies on the quad's own axes.
    const auto u = [&](int x, int y) { return Cross(glm::vec2(x + 0.5f, y + 0.5f) - origin, axisV) / det; };
    const auto v = [&](int x, int y) { return Cross(axisU, glm::vec2(x + 0.5f, y + 0.5f) - origin) / det; };
    // The range is half open, so two parts that meet at the same fraction do not both paint a
    // pixel there, which would show as a darker seam when blended.
    const auto covered = [&](int x, int y) {
        const float pu = u(x, y), pv = v(x, y);
        return !(pu < from.x || pu >= to.x || pv < from.y || pv >= to.y);
    };
    // An upright quad (nearly every one the interface draws): u depends on x
    // alone and v on y alone, exactly, each one way, so the covered pixels are
    // one box, found by testing one row and one column.
    const bool upright = axisU.y == 0.0f && axisV.x == 0.0f;
    if (upright) {
        // An upright rectangle from x 10.6 to 20.4 starts with the box 10..21 and shrinks to
        // pixels 11 to 19, whose centres lie inside.
        const auto inU = [&](int x) { return !(u(x, y0) < from.x || u(x, y0) >= to.x); };
        const auto inV = [&](int y) { return !(v(x0, y) < from.y || v(x0, y) >= to.y); };
        while (x0 < x1 && !inU(x0)) ++x0;
        while (x1 > x0 && !inU(x1 - 1)) --x1;
        while (y0 < y1 && !inV(y0)) ++y0;
        while (y1 > y0 && !inV(y1 - 1)) --y1;
    }
    const bool textured = texture.texture && !texture.texture->Empty();
    const int tw = textured ? texture.texture->Width() : 0;
    const int th = textured ? texture.texture->Height() : 0;
    const std::uint8_t* tp = textured ? texture.texture->Pixels().data() : nullptr;
    std::uint8_t* out = target_.Pixels().data();
    // Textured quads are excluded because a texel may be translucent even when the tint is not.
    const bool opaque = !textured && color.a >= 1.0f;
    const Rgba solid{ToByte(color.r), ToByte(color.g), ToByte(color.b), 255};
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* row = out + static_cast<std::size_t>(y) * width() * 4;
        if (opaque && upright) {
            FillPixels(row + x0 * 4, x1 - x0, solid);
            continue;
        }
        int run = -1;  // where the current stretch of opaque pixels began
        for (int x = x0; x < x1; ++x) {
            const bool inside = upright || covered(x, y);
            if (opaque) {
                if (inside && run < 0) run = x;
                if (!inside && run >= 0) {
                    FillPixels(row + run * 4, x - run, solid);
                    run = -1;
                }
                continue;
            }
            if (!inside) continue;
            std::uint8_t* p = row + x * 4;
            glm::vec4 c = color;
            if (textured) {
                const float su = texture.uvMin.x + (texture.uvMax.x - texture.uvMin.x) * u(x, y);
                const float sv = texture.uvMin.y + (texture.uvMax.y - texture.uvMin.y) * v(x, y);
                const int tx = std::clamp(static_cast<int>(su * tw), 0, tw - 1);
                // v runs up while rows are stored top first, hence 1 - sv. At sv = 0 with 64 rows
                // this gives 64, which the clamp brings back to 63.
                const int ty = std::clamp(static_cast<int>((1.0f - sv) * th), 0, th - 1);
                const Rgba s = LoadPixel(tp + (static_cast<std::size_t>(ty) * tw + tx) * 4);
                c *= glm::vec4(s.r, s.g, s.b, s.a) / 255.0f;
            }
            const float a = std::min(c.a, 1.0f);
            if (a <= 0.0f) continue;
            StorePixel(p, Blend(LoadPixel(p), c.r, c.g, c.b, a));
        }
        // A run that reaches the right end of the box has met no outside pixel to end it, so it is
        // written here.
        if (run >= 0) FillPixels(row + run * 4, x1 - run, solid);
    }
}

void Canvas2D::FillRect(glm::vec2 min, glm::vec2 max, glm::vec4 color) {
    // With y down, the lower corners are those with max.y, and Quad wants the lower left first.
    FillQuad(Quad{{{min.x, max.y}, {max.x, max.y}, {max.x, min.y}, {min.x, min.y}}}, color);
}

void Canvas2D::Blit(const std::uint8_t* pixels, int w, int h, int pitch, int x, int y, glm::vec4 tint) {
    std::uint8_t* out = target_.Pixels().data();
    // Starting at -y skips the rows above the frame: y = -3 begins with row 3. Columns do the same
    // with x.
    for (int row = std::max(0, -y); row < h && y + row < height(); ++row) {
        // The pitch is in bytes, so source rows may carry padding.
        const std::uint8_t* src = pixels + static_cast<std::size_t>(row) * pitch;
        for (int col = std::max(0, -x); col < w && x + col < width(); ++col) {
            const Rgba s = LoadPixel(src + col * 4);
            const float a = s.a / 255.0f * tint.a;
            if (a <= 0.0f) continue;
            std::uint8_t* p = out + (static_cast<std::size_t>(y + row) * width() + (x + col)) * 4;
            StorePixel(p, Blend(LoadPixel(p), s.r / 255.0f * tint.r, s.g / 255.0f * tint.g, s.b / 255.0f * tint.b, a));
        }
    }
}

void Canvas2D::Line(glm::vec2 from, glm::vec2 to, glm::vec4 color, float thickness) {
    const glm::vec2 d = to - from;
    const float length = glm::length(d);
    // A line without length has no direction, and the next step divides by the length.
    if (!(length > 0.0f) || !std::isfinite(length)) return;
    // Half the thickness to each side: from (0, 10) to (20, 10) at thickness 3 the band is y 8.5
    // to 11.5, which fills rows 8, 9 and 10. The ends are cut square.
    const glm::vec2 n = glm::vec2(-d.y, d.x) / length * (thickness * 0.5f);
    FillQuad(Quad{{from - n, to - n, to + n, from + n}}, color);
}

}  // namespace desktop
