// Texture2D's pixel layout, bounds and equality, which the codec and sprites rely on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/image/Texture2D.h"

using engine::Color32;
using engine::Texture2D;

TEST(Texture2D, PixelsAreRowMajorRgbaWithTheTopRowFirst) {
    Texture2D texture(3, 2, "t");
    ASSERT_EQ(texture.Pixels().size(), 3u * 2u * 4u);
    for (uint8_t byte : texture.Pixels()) EXPECT_EQ(byte, 0) << "a new texture is transparent black";
    texture.SetPixel(2, 0, {1, 2, 3, 4});
    texture.SetPixel(0, 1, {5, 6, 7, 8});
    const auto pixels = texture.Pixels();
    // A pixel starts at byte (y * width + x) * 4, so (2, 0) is at 8 and (0, 1) at 12: the end of
    // one row runs straight into the next, with no padding.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 8, pixels.begin() + 16), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(texture.GetPixel(2, 0), (Color32{1, 2, 3, 4}));
    EXPECT_EQ(texture.GetPixel(0, 1), (Color32{5, 6, 7, 8}));
}

TEST(Texture2D, CoordinatesOutsideReadTransparentAndWriteNothing) {
    Texture2D texture(2, 2);
    // Each axis needs its own check: in a 2 x 2 texture, (2, 0) would otherwise compute to the
    // offset of (0, 1). The extreme pair would overflow int arithmetic done before the check.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {INT32_MIN, INT32_MAX}}) {
        texture.SetPixel(x, y, {9, 9, 9, 9});
        EXPECT_EQ(texture.GetPixel(x, y), Color32{}) << x << "," << y;
    }
    // Comparing the whole picture catches a stray write that landed on some other pixel.
    EXPECT_TRUE(texture == Texture2D(2, 2));
    // A default-constructed texture has no pixels, so even (0, 0) is outside it.
    Texture2D empty;
    empty.SetPixel(0, 0, {1, 1, 1, 1});
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.GetPixel(0, 0), Color32{});
}

TEST(Texture2D, ConstructorsRejectSizesThatDoNotFit) {
    EXPECT_THROW(Texture2D(-1, 2), std::invalid_argument);
    // A 2 x 2 picture needs 2 * 2 * 4 = 16 bytes; one fewer and one more must both be refused.
    EXPECT_THROW(Texture2D(2, 2, std::vector<uint8_t>(15)), std::invalid_argument);
    EXPECT_THROW(Texture2D(2, 2, std::vector<uint8_t>(17)), std::invalid_argument);
    EXPECT_NO_THROW(Texture2D(2, 2, std::vector<uint8_t>(16)));
}

TEST(Texture2D, EqualityComparesThePictureNotTheName) {
    // 24 bytes fit both 2 x 3 and 3 x 2, so only the dimensions can tell those two apart.
    const std::vector<uint8_t> bytes(24, 7);
    EXPECT_TRUE(Texture2D(2, 3, bytes, "a") == Texture2D(2, 3, bytes, "b"));
    EXPECT_FALSE(Texture2D(2, 3, bytes) == Texture2D(3, 2, bytes)) << "same bytes, other shape";
    Texture2D changed(2, 3, bytes);
    // This alters only the alpha of the last pixel, byte 23, so the comparison has to reach the
    // very end.
    changed.SetPixel(1, 2, {7, 7, 7, 8});
    EXPECT_FALSE(changed == Texture2D(2, 3, bytes));
}
