#include "engine/render/Renderer.h"

namespace engine {

// Handing out a material even to a renderer built without one lets callers
// set a texture without checking first.
Material& Renderer::material() {
    if (materials.empty()) materials.emplace_back();
    return materials.front();
}

}  // namespace engine
