// Targets join the level while enabled, so that shots find them without a
// walk over the scene.
#include "platform/shooter/Target.h"

#include "engine/scene/Transform.h"
#include "engine/physics/Collider.h"
#include "platform/shooter/Level.h"

namespace platform::shooter {

glm::vec3 Target::Center() const { return transform().position() + glm::vec3(0.0f, hitHeight * 0.5f, 0.0f); }

engine::Collider* Target::BodyCollider() { return collider_.Of(*this); }

void Target::OnEnable() { Level::Add(*this); }

void Target::OnDisable() { Level::Remove(*this); }

}  // namespace platform::shooter
