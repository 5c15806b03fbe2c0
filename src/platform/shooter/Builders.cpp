// The body colliders are what triggers see entering them; the level does not
// count a collider on a body as an obstacle, or a body would block itself.
#include "platform/shooter/Builders.h"

#include <string>

#include <glm/common.hpp>

#include "engine/runtime/Engine.h"
#include "engine/Behaviour.h"
#include "engine/scene/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "platform/shooter/CoverPoint.h"
#include "platform/shooter/NpcAi.h"
#include "platform/shooter/NpcHealth.h"
#include "platform/shooter/PlayerController.h"
#include "platform/shooter/PlayerWeapons.h"
#include "platform/shooter/Weapon.h"

namespace platform::shooter {

namespace {

// The object's origin lies at the feet, so the box is raised by half its height to stand on it. A
// radius of 0.4 and a height of 1.8 give a box 0.8 by 1.8 by 0.8, centred 0.9 up and reaching from
// 0 to 1.8.
void AddBodyCollider(engine::GameObject& object, float radius, float height) {
    auto& body = object.AddComponent<engine::BoxCollider>();
    body.center = glm::vec3(0.0f, height * 0.5f, 0.0f);
    body.size = glm::vec3(radius * 2.0f, height, radius * 2.0f);
}

}  // namespace

engine::GameObject& BuildPlayer(const ShooterSettings& settings, const glm::vec3& position, engine::GameObject* parent,
                                std::string name) {
    // The callback moves `name` out of the enclosing parameter, so it is good for one run only.
    return engine::Build([&](engine::GameObject* into) -> engine::GameObject& {
    engine::GameObject& root = engine::GameObject::Create(std::move(name), into);
    root.transform().SetPosition(position);
    root.AddComponent<PlayerController>().Configure(settings.player);
    AddBodyCollider(root, settings.player.radius, settings.player.height);
    auto& weapons = root.AddComponent<PlayerWeapons>();
    // Set after the component is added, which is early enough because its lifecycle calls wait for
    // the end of the build scope.
    weapons.grenade = settings.grenade;
    weapons.startWeapon = settings.startWeapon;

    engine::GameObject& holder = engine::GameObject::Create("Weapons", &root);
    // Local to the root, whose origin is at the feet, so the guns sit at eye height wherever the
    // player stands.
    holder.transform().SetLocalPosition(glm::vec3(0.0f, settings.player.eyeHeight, 0.0f));
    for (const WeaponSettings& entry : settings.weapons) {
        engine::GameObject& gun = engine::GameObject::Create(entry.name, &holder);
        // Every gun starts inactive, the one named by `startWeapon` included.
        gun.SetActive(false);
        gun.AddComponent<Weapon>().Configure(entry);
        gun.AddComponent<engine::Renderer>().materials.emplace_back(entry.name);
        // Keeps the order of `settings.weapons`, so an index means the same gun in both lists.
        weapons.weaponOrder.emplace_back(gun.GetComponent<Weapon>());
    }
    return root;
    }, parent);
}

engine::GameObject& BuildNpc(const ShooterSettings& settings, const glm::vec3& position, engine::GameObject* parent,
                             std::string name) {
    return BuildNpc(settings.npc, settings.bodyStayTime, position, parent, std::move(name));
}

engine::GameObject& BuildNpc(const NpcSettings& npc, float bodyStayTime, const glm::vec3& position,
                             engine::GameObject* parent, std::string name) {
    return engine::Build([&](engine::GameObject* into) -> engine::GameObject& {
    engine::GameObject& root = engine::GameObject::Create(std::move(name), into);
    root.transform().SetPosition(position);
    auto& health = root.AddComponent<NpcHealth>();
    health.hitPoints = npc.hitPoints;
    health.bodyStayTime = bodyStayTime;
    // The same radius and height size the body collider below; change them together, or hits and
    // triggers would disagree about the body's extent.
    health.hitRadius = npc.radius;
    health.hitHeight = npc.height;
    root.AddComponent<NpcAi>().settings = npc;
    AddBodyCollider(root, npc.radius, npc.height);
    return root;
    }, parent);
}

engine::GameObject& BuildObstacle(const glm::vec3& center, const glm::vec3& size, engine::GameObject* parent,
                                  std::string name) {
    return engine::Build([&](engine::GameObject* into) -> engine::GameObject& {
    engine::GameObject& box = engine::GameObject::Create(std::move(name), into);
    // The position is the middle of the box, not its foot as for the player and NPCs.
    box.transform().SetPosition(center);
    box.AddComponent<engine::BoxCollider>().size = size;
    return box;
    }, parent);
}

engine::GameObject& BuildCover(const glm::vec3& center, const glm::vec3& size, engine::GameObject* parent,
                               std::string name, float clearance) {
    return engine::Build([&](engine::GameObject* into) -> engine::GameObject& {
    // `name` is copied here, not moved, because the cover points below still need it.
    engine::GameObject& box = BuildObstacle(center, size, into, name);
    const glm::vec3 half = glm::abs(size) * 0.5f;
    const float ground = center.y - half.y;
    // For a size of 2 by 1 by 1 and a clearance of 0.65, the points lie 1.65 from the centre along
    // x and 1.15 along z.
    const glm::vec3 sides[] = {{half.x + clearance, 0, 0}, {-half.x - clearance, 0, 0},
                               {0, 0, half.z + clearance}, {0, 0, -half.z - clearance}};
    int index = 0;
    for (const glm::vec3& side : sides) {
        engine::GameObject& point = engine::GameObject::Create(name + "Cover" + std::to_string(++index), &box);
        // A world position, since `center` is already in it; set as a local one under the box, it
        // would count the centre twice.
        point.transform().SetPosition(glm::vec3(center.x + side.x, ground, center.z + side.z));
        point.AddComponent<CoverPoint>();
    }
    return box;
    }, parent);
}

}  // namespace platform::shooter
