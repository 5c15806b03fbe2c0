// Targets join the level while enabled, so that shots find them without a
// walk over the scene.
#include "platform/shooter/Target.h"

#include "engine/scene/Transform.h"
#include "engine/physics/Collider.h"
#include "platform/shooter/Level.h"

namespace platform::shooter {

glm::vec3 Target::Center() const { return transform().position() + glm::vec3(0.0f, hitHeight * 0.5f, 0.0f); }

void Target::TouchTriggers() { Level::TouchTriggers(*this, touching_); }

// A component added later goes after the first, so the kept one stays the first until it is destroyed.
engine::Collider* Target::BodyCollider() {
    if (engine::Collider* kept = collider_.get()) return kept;
    collider_ = GetComponent<engine::Collider>();
    return collider_.get();
}

void Target::OnEnable() { Level::Add(*this); }

void Target::OnDisable() { Level::Remove(*this); }

}  // namespace platform::shooter
