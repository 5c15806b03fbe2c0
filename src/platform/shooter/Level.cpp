// The targets list themselves while enabled (see Target). Colliders
// are engine components that do not announce themselves, so they are looked
// up again whenever the world's structure changed (objects or components
// created or destroyed, activation, enabling, parents). The solids' and
// triggers' world boxes are checked once per frame, on the first query, and
// remade only where a collider moved: the level's geometry stands still
// within a frame, while movers (the targets) are asked for their bounds each time.
#include "platform/shooter/Level.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/SameBits.h"
#include "engine/runtime/Engine.h"
#include "engine/Behaviour.h"
#include "engine/core/Guard.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "platform/shooter/ShooterKit.h"
#include "platform/shooter/Target.h"

namespace platform::shooter {

namespace {

struct KeptTargets {
    engine::StructureMark structure;
    std::uint64_t list = ~std::uint64_t{0};
    std::vector<Target*> targets;
    std::vector<Target*> players;  // the player's side of `targets`, in the same order
};

KeptTargets keptTargets;

[[gnu::noinline]] KeptTargets& RemakeKept(const engine::World* world) {
    KeptTargets& kept = keptTargets;
    kept.targets.clear();
    kept.players.clear();
    kept.structure = world ? world->structureMark() : engine::StructureMark{};
    kept.list = Target::EnabledVersion();
    if (!world) return kept;
    for (const auto& entry : Target::Enabled()) {
        Target* target = entry.get();
        if (!target) continue;
        kept.targets.push_back(target);
        // A target's side is its class's, so it cannot change while the list is kept.
        if (target->side() == Side::Player) kept.players.push_back(target);
    }
    return kept;
}

inline KeptTargets& Kept() {
    KeptTargets& kept = keptTargets;
    const engine::World* world = engine::Engine::HasCurrent() ? &engine::Engine::Current().world() : nullptr;
    if (world && kept.structure == world->structureMark() && kept.list == Target::EnabledVersion())
        return kept;
    return RemakeKept(world);
}

struct WorldBox {
    engine::Ref<engine::BoxCollider> collider;
    const engine::BoxCollider* raw;  // the same, valid while the boxes are (the frame, the structure)
    Box bounds;
};

// A collider's world box, remade only when its transform or its own box moved.
struct KeptBounds {
    std::uint64_t stamp = 0;
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};
    Box bounds;

    /// Sets `remade` when the box is not the one of the last call.
    const Box& Of(const engine::BoxCollider& collider, bool& remade) {
        const std::uint64_t now = collider.transform().worldStamp();
        if (stamp != now || center != collider.center || size != collider.size) {
            bounds = Level::WorldBounds(collider);
            stamp = now;
            center = collider.center;
            size = collider.size;
            remade = true;
        }
        return bounds;
    }
};

struct ColliderScan {
    engine::Ref<ShooterKit> kit;  // null: no scan held
    bool hadKit = false;  // the kit was there at the scan: it stays while the structure does
    engine::StructureMark structure;
    std::vector<engine::Ref<engine::BoxCollider>> solids;
    std::vector<engine::Ref<engine::BoxCollider>> triggers;
    std::vector<KeptBounds> solidBounds;  // one per solid
    std::vector<KeptBounds> triggerBounds;  // one per trigger
    // Which of them count (enabled, on an active object): that changes only with the structure.
    engine::StructureMark countedStructure;
    std::vector<std::size_t> countedSolids;
    std::vector<std::size_t> countedTriggers;
    // This frame's boxes of the solids and triggers that count.
    bool boxesMade = false;
    std::uint64_t boxesFrame = 0;
    engine::StructureMark boxesStructure;
    std::vector<Box> obstacles;
    std::vector<WorldBox> triggerBoxes;
    // The same boxes four at a time, remade only when one of them changed.
    BoxLanes obstacleLanes;
    BoxLanes triggerLanes;
    std::vector<Box> triggerList;  // the boxes of triggerBoxes alone, for their lanes
};

bool Counts(const engine::BoxCollider* collider);
bool Overlap(const Box& a, const Box& b);

ColliderScan heldScan;

ColliderScan& Scan() {
    ColliderScan& scan = heldScan;
    ShooterKit* kit = ShooterKit::Current();
    const engine::World& world = engine::Engine::Current().world();
    const engine::StructureMark structure = world.structureMark();
    if (kit && scan.kit.get() == kit && scan.structure == structure) return scan;
    scan.kit = kit;
    scan.hadKit = kit != nullptr;
    scan.structure = structure;
    scan.boxesMade = false;
    scan.solids.clear();
    scan.triggers.clear();
    for (engine::BoxCollider* collider : world.FindObjectsOfType<engine::BoxCollider>()) {
        if (collider->isTrigger) scan.triggers.emplace_back(collider);
        else if (!collider->GetComponent<Target>()) scan.solids.emplace_back(collider);
    }
    scan.solidBounds.assign(scan.solids.size(), KeptBounds{});
    scan.triggerBounds.assign(scan.triggers.size(), KeptBounds{});
    scan.countedStructure = {};
    return scan;
}

/// The scan with this frame's boxes made, on the first query of the frame.
[[gnu::noinline]] ColliderScan& MakeBoxes() {
    ColliderScan& scan = Scan();
    const std::uint64_t frame = engine::Time::frameCount();
    if (scan.boxesMade && scan.boxesFrame == frame && scan.boxesStructure == scan.structure) return scan;
    scan.boxesMade = true;
    scan.boxesFrame = frame;
    scan.boxesStructure = scan.structure;
    // The lists are remade only with the structure; in a frame where nothing moved (most of them:
    // the level's geometry stands still) each box is only checked against what it was made from.
    const bool recounted = scan.countedStructure != scan.structure;
    if (recounted) {
        scan.countedStructure = scan.structure;
        scan.countedSolids.clear();
        scan.countedTriggers.clear();
        for (std::size_t i = 0; i < scan.solids.size(); ++i)
            if (Counts(scan.solids[i].get())) scan.countedSolids.push_back(i);
        for (std::size_t i = 0; i < scan.triggers.size(); ++i)
            if (Counts(scan.triggers[i].get())) scan.countedTriggers.push_back(i);
        scan.obstacles.assign(scan.countedSolids.size(), Box{});
        scan.triggerBoxes.clear();
        for (std::size_t i : scan.countedTriggers)
            scan.triggerBoxes.push_back({scan.triggers[i], scan.triggers[i].get(), Box{}});
    }
    bool solidsMoved = recounted;
    bool triggersMoved = recounted;
    for (std::size_t k = 0; k < scan.countedSolids.size(); ++k) {
        const std::size_t i = scan.countedSolids[k];
        bool remade = false;
        const Box& bounds = scan.solidBounds[i].Of(*scan.solids[i].get(), remade);
        if (remade || recounted) scan.obstacles[k] = bounds;
        solidsMoved = solidsMoved || remade;
    }
    for (std::size_t k = 0; k < scan.countedTriggers.size(); ++k) {
        const std::size_t i = scan.countedTriggers[k];
        bool remade = false;
        const Box& bounds = scan.triggerBounds[i].Of(*scan.triggers[i].get(), remade);
        if (remade || recounted) scan.triggerBoxes[k].bounds = bounds;
        triggersMoved = triggersMoved || remade;
    }
    if (solidsMoved) scan.obstacleLanes.Assign(scan.obstacles);
    if (triggersMoved) {
        scan.triggerList.clear();
        for (const WorldBox& box : scan.triggerBoxes) scan.triggerList.push_back(box.bounds);
        scan.triggerLanes.Assign(scan.triggerList);
    }
    return scan;
}

/// The scan with this frame's boxes made. Asked many times a frame: while the frame, the world and
/// its structure are the ones the boxes were made for, the kit cannot have changed either (its
/// activation changes the structure).
inline ColliderScan& Boxes() {
    ColliderScan& held = heldScan;
    if (held.boxesMade && held.hadKit && engine::Engine::HasCurrent()) {
        engine::Engine& engine = engine::Engine::Current();
        const engine::World& world = engine.world();
        if (held.boxesStructure == world.structureMark() &&
            held.boxesFrame == engine.time().frameCount)
            return held;
    }
    return MakeBoxes();
}

bool Counts(const engine::BoxCollider* collider) {
    return collider && collider->enabled() && collider->gameObject().activeInHierarchy();
}

bool Overlap(const Box& a, const Box& b) {
    return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y &&
           a.min.z <= b.max.z && a.max.z >= b.min.z;
}

// Calls `test(index)` for each obstacle not clear of the bounds of the segment, four boxes at a time,
// in their order, until one answers true. The slack is far wider than any rounding of the ray test, so
// a box passed over is one no ray test along the segment would hit.
template <class Test>
bool AnyObstacleNear(const ColliderScan& scan, const glm::vec3& from, const glm::vec3& to, Test&& test) {
    const glm::vec3 slack = glm::vec3(1e-3f) + 1e-5f * (glm::abs(from) + glm::abs(to));
    const glm::vec3 low = glm::min(from, to) - slack;
    const glm::vec3 high = glm::max(from, to) + slack;
    const BoxLanes& lanes = scan.obstacleLanes;
    using Lane = BoxLanes::Lane;
    const Lane lowX = BoxLanes::Splat(low.x), lowY = BoxLanes::Splat(low.y), lowZ = BoxLanes::Splat(low.z);
    const Lane highX = BoxLanes::Splat(high.x), highY = BoxLanes::Splat(high.y), highZ = BoxLanes::Splat(high.z);
    auto notClear = [&](std::size_t lane) {
        return ~((lanes.minX[lane] > highX) | (lanes.maxX[lane] < lowX) | (lanes.minY[lane] > highY) |
                 (lanes.maxY[lane] < lowY) | (lanes.minZ[lane] > highZ) | (lanes.maxZ[lane] < lowZ));
    };
    return lanes.AnyWhere(notClear, test);
}

}  // namespace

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

const std::vector<Box>& Level::Obstacles() { return Boxes().obstacles; }

// A target that is destroyed changes the world's structure, so the kept list
// never holds one.
const std::vector<Target*>& Level::TargetsNow() { return Kept().targets; }

const std::vector<Target*>& Level::PlayersNow() { return Kept().players; }

// A copy, as callers may enable or destroy targets while they walk it.
std::vector<Target*> Level::Targets() { return TargetsNow(); }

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
    const ColliderScan& scan = Boxes();
    auto hitsBox = [&](std::size_t i) {
        if (auto distance = RayBox(origin, unit, scan.obstacles[i], maxDistance)) consider(*distance, nullptr);
        return false;
    };
    // The boxes near the ray's reach. A reach that is not a finite point makes its bounds
    // infinite or NaN on that axis, and such bounds pass every box there.
    AnyObstacleNear(scan, origin, origin + unit * maxDistance, hitsBox);
    for (Target* target : TargetsNow()) {
        if (!target->IsAlive() || &target->gameObject() == ignore) continue;
        if (auto distance = RayBox(origin, unit, target->Bounds(), maxDistance)) consider(*distance, target);
    }
    return nearest;
}

// SegmentHitsBox per box, with the direction worked out once and the boxes
// clear of the segment's bounds passed over.
bool Level::LineOfSight(const glm::vec3& from, const glm::vec3& to) {
    const ColliderScan& scan = Boxes();
    const std::vector<Box>& boxes = scan.obstacles;
    const glm::vec3 along = to - from;
    const float length = glm::length(along);
    if (length < 1e-6f) return std::none_of(boxes.begin(), boxes.end(), [&](const Box& box) { return box.Contains(from); });
    const glm::vec3 unit = along / length;
    return !AnyObstacleNear(scan, from, to, [&](std::size_t i) { return RayBox(from, unit, boxes[i], length).has_value(); });
}

bool Level::LineOfSight(const glm::vec3& from, const glm::vec3& to, KeptSight& kept) {
    const std::uint64_t obstacles = Boxes().obstacleLanes.generation;
    if (kept.obstacles != obstacles || !engine::SameBits(kept.from, from) || !engine::SameBits(kept.to, to)) {
        kept.clear = LineOfSight(from, to);
        kept.from = from;
        kept.to = to;
        kept.obstacles = obstacles;
    }
    return kept.clear;
}

glm::vec3 Level::Move(const glm::vec3& position, const glm::vec3& delta, float radius, float height,
                       NearBoxes& near) {
    const ColliderScan& scan = Boxes();
    return SlideMove(position, delta, radius, height, scan.obstacleLanes, scan.obstacles, near);
}

namespace {

// The rest of TouchTriggers, out of line: most calls end before it.
[[gnu::noinline]] void LeaveAndEnter(const ColliderScan& scan, const Box& bounds, Target& body,
                                     std::vector<engine::Ref<engine::Collider>>& touching) {
    engine::Collider* own = body.BodyCollider();
    if (!own) return;
    const auto& current = scan.triggerBoxes;
    // A trigger the body has left (or that went away) may be entered again later. A trigger that
    // counts has its box of this frame in the list, the same box WorldBounds would make.
    std::erase_if(touching, [&](const engine::Ref<engine::Collider>& entry) {
        const auto* trigger = entry ? engine::ComponentCast<engine::BoxCollider>(entry.get()) : nullptr;
        if (!Counts(trigger)) return true;
        const auto listed = std::find_if(current.begin(), current.end(),
                                         [&](const WorldBox& box) { return box.raw == trigger; });
        return !Overlap(bounds, listed != current.end() ? listed->bounds : Level::WorldBounds(*trigger));
    });
    auto isNew = [&](const WorldBox& entry) {
        const engine::BoxCollider* trigger = entry.collider.get();
        return Overlap(bounds, entry.bounds) && Counts(trigger) &&
               std::none_of(touching.begin(), touching.end(), [&](const auto& t) { return t.get() == trigger; });
    };
    // The common case: nothing entered. The boxes the body overlaps are found four at a time.
    const BoxLanes& lanes = scan.triggerLanes;
    const BoxLanes::Lane lowX = BoxLanes::Splat(bounds.min.x), lowY = BoxLanes::Splat(bounds.min.y);
    const BoxLanes::Lane lowZ = BoxLanes::Splat(bounds.min.z), highX = BoxLanes::Splat(bounds.max.x);
    const BoxLanes::Lane highY = BoxLanes::Splat(bounds.max.y), highZ = BoxLanes::Splat(bounds.max.z);
    auto overlap = [&](std::size_t lane) {
        return (lowX <= lanes.maxX[lane]) & (highX >= lanes.minX[lane]) & (lowY <= lanes.maxY[lane]) &
               (highY >= lanes.minY[lane]) & (lowZ <= lanes.maxZ[lane]) & (highZ >= lanes.minZ[lane]);
    };
    if (!lanes.AnyWhere(overlap, [&](std::size_t i) { return isNew(current[i]); })) return;
    const engine::Ref<engine::Collider> self(own);
    const engine::Ref<Target> bodyRef(&body);
    const auto triggers = current;  // a copy: entering may create or destroy triggers
    for (const auto& entry : triggers) {
        engine::BoxCollider* trigger = entry.collider.get();
        if (!Overlap(bounds, entry.bounds) || !Counts(trigger)) continue;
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

}  // namespace

void Level::TouchTriggers(Target& body, std::vector<engine::Ref<engine::Collider>>& touching) {
    const Box bounds = body.Bounds();
    const ColliderScan& scan = Boxes();
    // The common case: in no trigger and near none, so there is nothing to leave or enter.
    if (touching.empty() && !Overlap(bounds, scan.triggerLanes.reach)) return;
    LeaveAndEnter(scan, bounds, body, touching);
}

void Level::TouchTriggers(Target& body) { TouchTriggers(body, body.touching_); }

}  // namespace platform::shooter
