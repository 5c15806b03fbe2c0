// A volume of an object that other things can touch. A trigger reports what
// enters it (OnTriggerEnter) instead of stopping it; the overlap tests that
// raise those calls belong to whoever moves things (the shooter kit).
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class Collider : public Behaviour {
public:
    ~Collider() override;

    /// Reports what enters instead of blocking it.
    bool isTrigger = false;

    /// Whether the world point lies inside the volume (its surface included).
    /// Geometry only: the caller decides whether a disabled collider counts.
    virtual bool ContainsPoint(const glm::vec3& worldPoint) const = 0;
};

}  // namespace engine
