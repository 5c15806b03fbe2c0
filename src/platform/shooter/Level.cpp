// Targets are listed by weak references: one destroyed with its engine reads
// null and drops out on the next walk, so no list outlives a test. Colliders
// are engine components that do not announce themselves, so the scene is
// walked for them once a frame (while a kit is present) and again whenever
// objects were created or destroyed in between.
#include "platform/shooter/Level.h"

#include <algorithm>
#include <cstdint>

#include <glm/geometric.hpp>

#include "engine/runtime/Engine.h"
#include "engine/Behaviour.h"
#include "engine/core/Guard.h"
#include "engine/physics/BoxCollider.h"
#include "platform/shooter/ShooterKit.h"
#include "platform/shooter/Target.h"

namespace platform::shooter {

namespace {

std::vector<engine::Ref<Target>>& TargetList() {
    static std::vector<engine::Ref<Target>> list;
    return list;
}

struct ColliderScan {
    engine::Ref<ShooterKit> kit;  // null: no scan held
    std::uint64_t frame = 0;
    std::size_t objects = 0;
    std::vector<engine::Ref<engine::BoxCollider>> solids;
    std::vector<engine::Ref<engine::BoxCollider>> triggers;
};

ColliderScan& Scan() {
    static ColliderScan scan;
    ShooterKit* kit = ShooterKit::Current();
    engine::Engine& running = engine::Engine::Current();
    const std::uint64_t frame = engine::Time::frameCount();
    const std::size_t objects = running.world().objectCount();
    if (kit && scan.kit.get() == kit && scan.frame == frame && scan.objects == objects) return scan;
    scan.kit = kit;
    scan.frame = frame;
    scan.objects = objects;
    scan.solids.clear();
    scan.triggers.clear();
    for (engine::BoxCollider* collider : engine::FindObjectsOfType<engine::BoxCollider>()) {
        if (collider->isTrigger) scan.triggers.emplace_back(collider);
        else if (!collider->GetComponent<Target>()) scan.solids.emplace_back(collider);
    }
    return scan;
}

bool Counts(const engine::BoxCollider* collider) {
    return collider && collider->enabled() && collider->gameObject().activeInHierarchy();
}

bool Overlap(const Box& a, const Box& b) {
    return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y &&
           a.min.z <= b.max.z && a.max.z >= b.min.z;
}

}  // namespace

void Level::Add(Target& target) {
    auto& list = TargetList();
    for (const auto& entry : list)
        if (entry.get() == &target) return;
    list.emplace_back(&target);
}

// A target being destroyed already reads null through its Ref, so the stale
// entries go with it.
void Level::Remove(Target& target) {
    std::erase_if(TargetList(), [&](const engine::Ref<Target>& entry) {
        const Target* listed = entry.get();
        return listed == nullptr || listed == &target;
    });
}

Box Level::WorldBounds(const engine::BoxCollider& collider) {
    const glm::mat4 toWorld = collider.transform().localToWorldMatrix();
    const glm::vec3 half = glm::abs(collider.size) * 0.5f;
    Box bounds{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(std::numeric_limits<float>::lowest())};
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local = collider.center + glm::vec3((corner & 1) ? half.x : -half.x,
                                                            (corner & 2) ? half.y : -half.y,
                                                            (corner & 4) ? half.z : -half.z);
        const glm::vec3 world = glm::vec3(toWorld * glm::vec4(local, 1.0f));
        bounds.min = glm::min(bounds.min, world);
        bounds.max = glm::max(bounds.max, world);
    }
    return bounds;
}

std::vector<Box> Level::Obstacles() {
    std::vector<Box> boxes;
    for (const auto& entry : Scan().solids)
        if (const engine::BoxCollider* collider = entry.get(); Counts(collider)) boxes.push_back(WorldBounds(*collider));
    return boxes;
}

std::vector<Target*> Level::Targets() {
    std::vector<Target*> targets;
    for (const auto& entry : TargetList())
        if (Target* target = entry.get()) targets.push_back(target);
    return targets;
}

std::optional<RaycastHit> Level::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                         const engine::GameObject* ignore) {
    const float length = glm::length(direction);
    if (length < 1e-6f || !(maxDistance > 0.0f)) return std::nullopt;
    const glm::vec3 unit = direction / length;
    std::optional<RaycastHit> nearest;
    auto consider = [&](float distance, Target* target) {
        if (nearest && nearest->distance <= distance) return;
        nearest = RaycastHit{distance, origin + unit * distance, target};
    };
    for (const Box& box : Obstacles())
        if (auto distance = RayBox(origin, unit, box, maxDistance)) consider(*distance, nullptr);
    for (Target* target : Targets()) {
        if (!target->IsAlive() || &target->gameObject() == ignore) continue;
        if (auto distance = RayBox(origin, unit, target->Bounds(), maxDistance)) consider(*distance, target);
    }
    return nearest;
}

bool Level::LineOfSight(const glm::vec3& from, const glm::vec3& to) {
    for (const Box& box : Obstacles())
        if (SegmentHitsBox(from, to, box)) return false;
    return true;
}

glm::vec3 Level::Move(const glm::vec3& position, const glm::vec3& delta, float radius, float height) {
    const std::vector<Box> boxes = Obstacles();
    return SlideMove(position, delta, radius, height, boxes);
}

void Level::TouchTriggers(Target& body, std::vector<engine::Ref<engine::Collider>>& touching) {
    engine::Collider* own = body.GetComponent<engine::Collider>();
    if (!own) return;
    const engine::Ref<engine::Collider> self(own);
    const engine::Ref<Target> bodyRef(&body);
    const Box bounds = body.Bounds();
    // A trigger the body has left (or that went away) may be entered again later.
    std::erase_if(touching, [&](const engine::Ref<engine::Collider>& entry) {
        const auto* trigger = dynamic_cast<const engine::BoxCollider*>(entry.get());
        return !Counts(trigger) || !Overlap(bounds, WorldBounds(*trigger));
    });
    const auto triggers = Scan().triggers;  // a copy: entering may create or destroy triggers
    for (const auto& entry : triggers) {
        engine::BoxCollider* trigger = entry.get();
        if (!Counts(trigger) || !Overlap(bounds, WorldBounds(*trigger))) continue;
        if (std::any_of(touching.begin(), touching.end(), [&](const auto& t) { return t.get() == trigger; })) continue;
        touching.emplace_back(trigger);
        std::vector<engine::Ref<engine::Behaviour>> listeners;
        for (engine::Behaviour* behaviour : trigger->gameObject().GetComponents<engine::Behaviour>())
            listeners.emplace_back(behaviour);
        for (const auto& listener : listeners) {
            engine::Behaviour* behaviour = listener.get();
            engine::Collider* entering = self.get();
            if (!behaviour || !entering || !behaviour->isActiveAndEnabled()) continue;
            engine::Guarded([&] { behaviour->OnTriggerEnter(*entering); });
        }
        if (!bodyRef) return;  // the body itself went in a handler
    }
}

}  // namespace platform::shooter
