// Pictures made from a seed, shared by the image tests and the encoder child
// program, so both sides of a cross-process comparison build the same pixels.
#pragma once

#include <cstdint>
#include <random>

#include "engine/image/Texture2D.h"

namespace test_pictures {

/// Every byte from std::mt19937, whose output sequence the C++ standard fixes.
inline engine::Texture2D SeededPicture(int width, int height, uint32_t seed) {
    engine::Texture2D texture(width, height);
    std::mt19937 random(seed);
    for (uint8_t& byte : texture.Pixels()) byte = static_cast<uint8_t>(random() >> 24);
    return texture;
}

}  // namespace test_pictures
