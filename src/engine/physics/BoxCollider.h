// A box-shaped collider: a box in the object's own space, which follows the
// object's position, rotation and scale.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    /// The box's centre in the object's own space.
    glm::vec3 center{0.0f};
    /// The box's edge lengths in the object's own space.
    glm::vec3 size{1.0f};

    /// A box whose object is scaled to nothing along some axis holds no point.
    bool ContainsPoint(const glm::vec3& worldPoint) const override;
};

}  // namespace engine
