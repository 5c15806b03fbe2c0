// A rectangle of a texture with a pivot: what UI images and other drawables
// show. Several sprites may share one texture.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/image/Texture2D.h"

namespace engine {

class Sprite {
public:
    /// A rectangle in texture pixels; (x, y) is its corner nearest the texture's first pixel
    /// (the top-left one, as rows are stored top first).
    struct Rect {
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;

        friend bool operator==(const Rect&, const Rect&) = default;
    };

    /// A sprite showing `rect` of `texture`; `pivot` is relative to the rectangle
    /// ((0, 0) one corner, (1, 1) the opposite one). Logs an error and returns null when
    /// the texture is missing or the rectangle is not finite or does not lie inside it.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                          glm::vec2 pivot = glm::vec2(0.5f, 0.5f));

    /// The texture the sprite is cut from; never null.
    const std::shared_ptr<Texture2D>& GetTexture() const { return texture_; }
    /// The rectangle of the texture that the sprite shows.
    const Rect& GetRect() const { return rect_; }
    /// The pivot, relative to the rectangle.
    glm::vec2 GetPivot() const { return pivot_; }

private:
    Sprite(std::shared_ptr<Texture2D> texture, const Rect& rect, glm::vec2 pivot)
        : texture_(std::move(texture)), rect_(rect), pivot_(pivot) {}

    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    glm::vec2 pivot_;
};

}  // namespace engine
