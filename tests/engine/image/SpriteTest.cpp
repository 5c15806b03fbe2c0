// Sprite creation: valid rectangles share the texture, invalid ones are refused with an error.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Debug.h"
#include "engine/image/Sprite.h"
#include "support/LogCapture.h"

using engine::Sprite;
using engine::Texture2D;

// Both rectangles are legal, so each call must return a sprite, and both sprites must stay alive
// until the reference count is read at the end.
TEST(Sprite, CoversTheGivenRectangleAndSharesTheTexture) {
    auto texture = std::make_shared<Texture2D>(8, 4);
    const auto whole = Sprite::Create(texture, {0, 0, 8, 4});
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetTexture(), texture);
    EXPECT_EQ(whole->GetRect(), (Sprite::Rect{0, 0, 8, 4}));
    EXPECT_EQ(whole->GetPivot(), glm::vec2(0.5f, 0.5f)) << "the default pivot is the centre";
    // This rectangle ends exactly on the texture's limits, 6 + 2 = 8 across and 1 + 3 = 4 down, so
    // touching an edge must still be accepted.
    const auto corner = Sprite::Create(texture, {6, 1, 2, 3}, {0, 1});
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->GetPivot(), glm::vec2(0, 1));
    // The three owners are the local pointer, whole and corner.
    EXPECT_EQ(texture.use_count(), 3) << "sprites share the texture, they do not copy it";
}

TEST(Sprite, RefusesRectanglesOutsideTheTextureAndLogsWhy) {
    engine::Debug::SetStderrEnabled(false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto texture = std::make_shared<Texture2D>(8, 4);
    // Each row breaks one rule and keeps the rest valid. The negative height ends at 2 - 1 = 1,
    // inside the texture, so a check of the far edge alone would pass it. Comparisons such as nan
    // < 0 are false, so NaN slips past range tests written to reject.
    const struct {
        const char* label;
        std::shared_ptr<Texture2D> texture;
        Sprite::Rect rect;
        glm::vec2 pivot;
    } cases[] = {
        {"no texture", nullptr, {0, 0, 1, 1}, {0.5f, 0.5f}},
        {"negative x", texture, {-1, 0, 2, 2}, {0.5f, 0.5f}},
        {"negative height", texture, {0, 2, 2, -1}, {0.5f, 0.5f}},
        {"past the right edge", texture, {7, 0, 2, 1}, {0.5f, 0.5f}},
        {"past the bottom edge", texture, {0, 0, 8, 4.5f}, {0.5f, 0.5f}},
        {"not a number", texture, {nan, 0, 1, 1}, {0.5f, 0.5f}},
        {"pivot not a number", texture, {0, 0, 1, 1}, {nan, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new capture per case keeps an earlier case's error from satisfying this one.
        testing_support::LogCapture capture;
        EXPECT_EQ(Sprite::Create(c.texture, c.rect, c.pivot), nullptr);
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Sprite::Create"));
    }
}
