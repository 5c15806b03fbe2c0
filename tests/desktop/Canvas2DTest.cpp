// Which pixels a quad covers: a pixel is painted when its centre lies inside
// the quad (and inside the part between `from` and `to`). Upright quads take
// a shortcut that finds the covered box once; turned ones test every pixel.
// Both must paint exactly the pixels whose centres are inside, opaque fills
// (written in runs) and blended ones (written a pixel at a time) alike.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "desktop/Canvas2D.h"

namespace {

using desktop::Canvas2D;
using desktop::Quad;

constexpr int CANVAS_W = 16, CANVAS_H = 12;

/// Corners in the order the painters give them: lower left, lower right, upper right, upper left (y down).
Quad Upright(glm::vec2 min, glm::vec2 max) { return Quad{{{min.x, max.y}, {max.x, max.y}, {max.x, min.y}, {min.x, min.y}}}; }
/// The same box, its corners a quarter turn on: the u axis runs up, so every pixel is tested on its own.
Quad Turned(glm::vec2 min, glm::vec2 max) { return Quad{{{max.x, max.y}, {max.x, min.y}, {min.x, min.y}, {min.x, max.y}}}; }
/// Mirrored left to right: u runs from right to left.
Quad Mirrored(glm::vec2 min, glm::vec2 max) { return Quad{{{max.x, max.y}, {min.x, max.y}, {min.x, min.y}, {max.x, min.y}}}; }

struct Case {
    const char* name;
    Quad quad;
    glm::vec2 from, to;
    /// The box the covered pixel centres must fill (coordinates on quarters, so no centre sits on an edge); empty for none.
    glm::vec2 min, max;
};

TEST(Canvas2DCover, ExactlyThePixelsWhoseCentresAreInsideArePainted) {
    const glm::vec2 lo{2.25f, 1.25f}, hi{9.75f, 6.75f};
    const Case cases[] = {
        {"upright", Upright(lo, hi), {0, 0}, {1, 1}, lo, hi},
        {"turned", Turned(lo, hi), {0, 0}, {1, 1}, lo, hi},
        {"mirrored", Mirrored(lo, hi), {0, 0}, {1, 1}, lo, hi},
        // A bar filled from a quarter to three quarters of its width (u) and its lower half (v runs up).
        {"part of an upright quad", Upright({2, 2}, {10, 10}), {0.25f, 0.0f}, {0.75f, 0.5f}, {4, 6}, {8, 10}},
        {"part of a mirrored quad", Mirrored({2, 2}, {10, 10}), {0.25f, 0.0f}, {0.75f, 0.5f}, {4, 6}, {8, 10}},
        {"clipped by the canvas", Upright({-5.25f, -3.25f}, {4.75f, 20.25f}), {0, 0}, {1, 1}, {0, 0}, {4.75f, CANVAS_H}},
        {"thinner than a pixel between centres", Upright({3.6f, 2.25f}, {3.9f, 8.75f}), {0, 0}, {1, 1}, {}, {}},
        {"wholly off the canvas", Upright({20.25f, 1.25f}, {30.75f, 6.75f}), {0, 0}, {1, 1}, {}, {}},
    };
    const glm::vec4 colours[] = {{1, 0, 0, 1}, {1, 0, 0, 0.5f}};
    for (const Case& c : cases) {
        for (const glm::vec4 colour : colours) {
            SCOPED_TRACE(std::string(c.name) + (colour.a < 1 ? ", blended" : ", opaque"));
            engine::Texture2D picture(CANVAS_W, CANVAS_H);
            Canvas2D canvas(picture);
            canvas.Clear({0, 0, 1, 1});
            canvas.FillQuad(c.quad, colour, {}, c.from, c.to);
            const engine::Color32 background = {0, 0, 255, 255};
            const engine::Color32 painted = colour.a < 1 ? engine::Color32{128, 0, 128, 255} : engine::Color32{255, 0, 0, 255};
            for (int y = 0; y < CANVAS_H; ++y)
                for (int x = 0; x < CANVAS_W; ++x) {
                    const glm::vec2 centre(x + 0.5f, y + 0.5f);
                    const bool inside = centre.x > c.min.x && centre.x < c.max.x && centre.y > c.min.y && centre.y < c.max.y;
                    ASSERT_EQ(picture.GetPixel(x, y), inside ? painted : background) << "pixel " << x << ", " << y;
                }
        }
    }
}

}  // namespace
