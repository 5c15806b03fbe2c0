// The body colliders are what triggers see entering them; the level does not
// count a collider on a body as an obstacle, or a body would block itself.
#include "platform/shooter/Builders.h"

#include "engine/runtime/Engine.h"
#include "engine/Behaviour.h"
#include "engine/scene/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "platform/shooter/NpcAi.h"
#include "platform/shooter/NpcHealth.h"
#include "platform/shooter/PlayerController.h"
#include "platform/shooter/PlayerWeapons.h"
#include "platform/shooter/Weapon.h"

namespace platform::shooter {

namespace {

void AddBodyCollider(engine::GameObject& object, float radius, float height) {
    auto& body = object.AddComponent<engine::BoxCollider>();
    body.center = glm::vec3(0.0f, height * 0.5f, 0.0f);
    body.size = glm::vec3(radius * 2.0f, height, radius * 2.0f);
}

}  // namespace

engine::GameObject& BuildPlayer(const ShooterSettings& settings, const glm::vec3& position, engine::GameObject* parent,
                                std::string name) {
    return engine::Build([&](engine::GameObject* into) -> engine::GameObject& {
    engine::GameObject& root = engine::GameObject::Create(std::move(name), into);
    root.transform().SetPosition(position);
    root.AddComponent<PlayerController>().Configure(settings.player);
    AddBodyCollider(root, settings.player.radius, settings.player.height);
    auto& weapons = root.AddComponent<PlayerWeapons>();
    weapons.grenade = settings.grenade;
    weapons.startWeapon = settings.startWeapon;

    engine::GameObject& holder = engine::GameObject::Create("Weapons", &root);
    holder.transform().localPosition = glm::vec3(0.0f, settings.player.eyeHeight, 0.0f);
    for (const WeaponSettings& entry : settings.weapons) {
        engine::GameObject& gun = engine::GameObject::Create(entry.name, &holder);
        gun.SetActive(false);
        gun.AddComponent<Weapon>().Configure(entry);
        gun.AddComponent<engine::Renderer>().materials.emplace_back(entry.name);
        weapons.weaponOrder.emplace_back(gun.GetComponent<Weapon>());
    }
    return root;
    }, parent);
}

engine::GameObject& BuildNpc(const ShooterSettings& settings, const glm::vec3& position, engine::GameObject* parent,
                             std::string name) {
    return engine::Build([&](engine::GameObject* into) -> engine::GameObject& {
    engine::GameObject& root = engine::GameObject::Create(std::move(name), into);
    root.transform().SetPosition(position);
    auto& health = root.AddComponent<NpcHealth>();
    health.hitPoints = settings.npc.hitPoints;
    health.bodyStayTime = settings.bodyStayTime;
    health.hitRadius = settings.npc.radius;
    health.hitHeight = settings.npc.height;
    root.AddComponent<NpcAi>().settings = settings.npc;
    AddBodyCollider(root, settings.npc.radius, settings.npc.height);
    return root;
    }, parent);
}

engine::GameObject& BuildObstacle(const glm::vec3& center, const glm::vec3& size, engine::GameObject* parent,
                                  std::string name) {
    return engine::Build([&](engine::GameObject* into) -> engine::GameObject& {
    engine::GameObject& box = engine::GameObject::Create(std::move(name), into);
    box.transform().SetPosition(center);
    box.AddComponent<engine::BoxCollider>().size = size;
    return box;
    }, parent);
}

}  // namespace platform::shooter
