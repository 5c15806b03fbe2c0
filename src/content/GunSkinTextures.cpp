#include "content/GunSkinTextures.h"

namespace content {
namespace {

/// Whether the accent colour covers this pixel of the pattern.
bool Accent(const std::string& pattern, int x, int y) {
    if (pattern == "stripes") return (y / 2) % 2 == 1;
    if (pattern == "checks") return ((x / 4) + (y / 4)) % 2 == 1;
    if (pattern == "diagonal") return ((x + y) / 3) % 2 == 1;
    if (pattern == "dots") return x % 4 == 1 && y % 4 == 1;
    if (pattern == "camo") {
        // Blotches from a fixed hash of the cell, the same picture every build.
        const unsigned cell = static_cast<unsigned>((x / 3) * 73856093) ^ static_cast<unsigned>((y / 3) * 19349663);
        return (cell * 2654435761u >> 29) % 3 == 0;
    }
    return false;
}

}  // namespace

std::shared_ptr<engine::Texture2D> MakeGunSkinTexture(const GunSkinData& skin) {
    auto texture = std::make_shared<engine::Texture2D>(SKIN_TEXTURE_SIZE, SKIN_TEXTURE_SIZE, skin.name);
    for (int y = 0; y < SKIN_TEXTURE_SIZE; ++y)
        for (int x = 0; x < SKIN_TEXTURE_SIZE; ++x)
            texture->SetPixel(x, y, Accent(skin.pattern, x, y) ? skin.accent : skin.base);
    return texture;
}

}  // namespace content
