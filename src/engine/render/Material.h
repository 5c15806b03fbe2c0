// What a renderer draws a surface with: a colour and a main texture. Each
// renderer holds its own materials, so changing one changes only that renderer.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/image/Texture2D.h"

namespace engine {

class Material {
public:
    Material() = default;
    explicit Material(std::string name) : name(std::move(name)) {}

    std::string name;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};

    /// The texture the surface shows; null: plain colour.
    const std::shared_ptr<Texture2D>& mainTexture() const { return mainTexture_; }
    void SetMainTexture(std::shared_ptr<Texture2D> texture) { mainTexture_ = std::move(texture); }

private:
    std::shared_ptr<Texture2D> mainTexture_;
};

}  // namespace engine
