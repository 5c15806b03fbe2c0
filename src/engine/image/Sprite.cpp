// Sprites are checked once, at creation, so that whoever draws one can cut
// its rectangle from the texture without checking again.
#include "engine/image/Sprite.h"

#include <cmath>
#include <string>

#include "engine/core/Debug.h"

namespace engine {

// The texture check comes first because the bounds test reads its size. A pivot outside 0 to 1
// passes; only NaN and infinity are refused.
std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, glm::vec2 pivot) {
    if (!texture) {
        Debug::LogError("Sprite::Create: no texture");
        return nullptr;
    }
    if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y)) {
        Debug::LogError("Sprite::Create: the pivot is not a finite point");
        return nullptr;
    }
    const bool finite =
        std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height);
    // Edges may touch: in a texture 64 wide, x 48 with width 16 ends at 64 and passes, while width
    // 17 fails. Zero width or height passes too, so code that draws a sprite can meet an empty
    // rectangle.
    const bool inside = finite && rect.x >= 0 && rect.y >= 0 && rect.width >= 0 && rect.height >= 0 &&
                        rect.x + rect.width <= static_cast<float>(texture->Width()) &&
                        rect.y + rect.height <= static_cast<float>(texture->Height());
    if (!inside) {
        Debug::LogError("Sprite::Create: rectangle (" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " +
                        std::to_string(rect.width) + ", " + std::to_string(rect.height) +
                        ") does not lie inside texture '" + texture->Name() + "' of " +
                        std::to_string(texture->Width()) + " x " + std::to_string(texture->Height()));
        return nullptr;
    }
    // The constructor is private, which std::make_shared could not reach, hence the plain new.
    return std::shared_ptr<Sprite>(new Sprite(std::move(texture), rect, pivot));
}

}  // namespace engine
