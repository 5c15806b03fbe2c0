/*
 * Awake subscribes to the controller's choice, and the spawner whose object was chosen hands over
 * itself and its spawn points. Start copies the kill target and, outside the tutorial, hides the
 * point markers and places that many random enemies. Each enemy is created, positioned and wired
 * to waypoints and a death callback before it is switched on. CreateTutorialEnemy is the separate
 * path for tutorials, where Start places nobody.
 */
#include "mission/Instance.h"

#include "engine/Behaviour.h"
#include "engine/core/Random.h"
#include "engine/scene/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"
#include "mission/GamePlayController.h"
#include "platform/shooter/NpcAi.h"
#include "platform/shooter/NpcHealth.h"

namespace mission {

namespace {

// Leaves activation to the caller, which may still have the enemy to set up.
engine::GameObject* CreateEnemy(const engine::Template& kind, const glm::vec3& position) {
    auto& enemy = engine::Instantiate(kind);
    enemy.transform().SetPosition(position);
    return &enemy;
}

}  // namespace

// The controller switches the chosen spawner on first, so this spawner hears the
// choice from its first activation on.
void Instance::Awake() {
    chosen_ = GamePlayController::SpawnerChosen().Connect([this](GamePlayController& controller, engine::GameObject& chosen) {
        // The event is shared by all spawners, so each must ignore a choice that names another
        // object.
        if (&chosen != &gameObject()) return;
        controller.spawner = engine::Ref<Instance>(this);
        controller.spawnerPoints = enemiesLocation;
    });
}

// Start is the first moment this spawner is active: the controller has
// settled the total (tutorial included) before it switched us on.
void Instance::Start() {
    GamePlayController* controller = GamePlayController::SharedInstance();
    if (!controller) return;
    enemyCount = controller->totalEnemies;
    if (controller->isTutorial) return;

    // The markers are only needed for their transforms, which are still read below after the
    // objects are switched off. A tutorial returns before this and leaves them untouched.
    for (auto& point : enemiesLocation) {
        if (!point) continue;
        if (auto* renderer = point->GetComponent<engine::Renderer>()) renderer->SetEnabled(false);
        if (auto* collider = point->GetComponent<engine::Collider>()) collider->SetEnabled(false);
        point->SetActive(false);
    }
    const auto& kinds = controller->enemies;
    if (enemiesLocation.empty() || kinds.empty()) return;

    engine::Ref<GamePlayController> owner(controller);
    for (int i = 0; i < enemyCount; ++i) {
        // Point and kind are drawn independently for each enemy, so several enemies can share a
        // point.
        const int p = engine::Random::Range(0, static_cast<int>(enemiesLocation.size()));
        const int k = engine::Random::Range(0, static_cast<int>(kinds.size()));
        const auto& point = enemiesLocation[static_cast<std::size_t>(p)];
        const engine::Template* kind = kinds[static_cast<std::size_t>(k)];
        if (!point || !kind) continue;
        engine::GameObject* enemy = CreateEnemy(*kind, point->transform().position());
        if (auto* ai = enemy->GetComponent<platform::shooter::NpcAi>()) {
            ai->waypointGroup = &transform();
            // The index p counts from zero and the waypoint number from one: an enemy placed at
            // index 2 gets first waypoint 3.
            ai->firstWaypoint = p + 1;
        }
        if (auto* health = enemy->GetComponent<platform::shooter::NpcHealth>()) {
            // The callback outlives this loop, so it holds its own reference and tests it when the
            // death comes.
            health->deathCallback = [owner](glm::vec3 position) {
                if (owner) owner->CreateDeathEffect(position);
            };
        }
        // Comes last, so the enemy is switched on with its waypoints and callback already in
        // place.
        enemy->SetActive(true);
    }
}

void Instance::CreateTutorialEnemy() {
    GamePlayController* controller = GamePlayController::SharedInstance();
    if (!controller || controller->enemies.empty() || enemiesLocation.empty() || !enemiesLocation[0]) return;
    const int k = engine::Random::Range(0, static_cast<int>(controller->enemies.size()));
    const engine::Template* kind = controller->enemies[static_cast<std::size_t>(k)];
    if (!kind) return;
    CreateEnemy(*kind, enemiesLocation[0]->transform().position())->SetActive(true);
}

}  // namespace mission
