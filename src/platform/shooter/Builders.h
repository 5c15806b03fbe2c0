// Builders of the kit's objects from its settings, for the content's
// templates and for tests: the player with its weapons, an NPC, a crate or
// wall. Each builds inside one build scope, so lifecycle calls wait until
// the object is complete.
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "platform/shooter/ShooterSettings.h"

namespace engine {
class GameObject;
}

namespace platform::shooter {

/// The player standing at `position` facing +Z: a PlayerController, its body
/// collider, PlayerWeapons and, under a "Weapons" child, one inactive object
/// per entry of the weapon order, each with a Weapon and a Renderer of one material.
engine::GameObject& BuildPlayer(const ShooterSettings& settings, const glm::vec3& position,
                                engine::GameObject* parent = nullptr, std::string name = "Player");

/// An NPC standing at `position`: NpcHealth, NpcAi and its body collider, of the rifleman's settings.
engine::GameObject& BuildNpc(const ShooterSettings& settings, const glm::vec3& position,
                             engine::GameObject* parent = nullptr, std::string name = "Enemy");
/// The same for an NPC of the given kind's settings (the heavy one, say).
engine::GameObject& BuildNpc(const NpcSettings& npc, float bodyStayTime, const glm::vec3& position,
                             engine::GameObject* parent = nullptr, std::string name = "Enemy");

/// A solid box of `size` centred on `center`: a non-trigger box collider.
engine::GameObject& BuildObstacle(const glm::vec3& center, const glm::vec3& size, engine::GameObject* parent = nullptr,
                                  std::string name = "Obstacle");

/// An obstacle to hide behind: BuildObstacle with a CoverPoint child on the
/// ground beside the middle of each of its four sides, `clearance` off the face
/// (enough for the widest body to stand there).
engine::GameObject& BuildCover(const glm::vec3& center, const glm::vec3& size, engine::GameObject* parent = nullptr,
                               std::string name = "Crate", float clearance = 0.65f);

}  // namespace platform::shooter
