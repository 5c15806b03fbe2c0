// Makes an object visible: draws its surface with its materials. Switching
// it off hides the object without deactivating it.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Behaviour {
public:
    /// This renderer's own materials, one per part of the surface.
    std::vector<Material> materials;

    /// The first material; one is added when there is none yet.
    Material& material();
};

}  // namespace engine
