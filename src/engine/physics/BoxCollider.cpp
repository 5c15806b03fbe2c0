#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

bool BoxCollider::ContainsPoint(const glm::vec3& worldPoint) const {
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    // A flat box has no inverse; inverting anyway would give infinities that
    // compare in unpredictable ways.
    const float determinant = glm::determinant(glm::mat3(toWorld));
    if (!std::isfinite(determinant) || determinant == 0.0f) return false;
    const glm::vec3 local = glm::vec3(glm::inverse(toWorld) * glm::vec4(worldPoint, 1.0f));
    const glm::vec3 offset = glm::abs(local - center);
    const glm::vec3 half = glm::abs(size) * 0.5f;
    return offset.x <= half.x && offset.y <= half.y && offset.z <= half.z;
}

}  // namespace engine
