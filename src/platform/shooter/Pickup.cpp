/*
 * Tracks the pickups lying in the level and records the first touch of each. Enabling adds a
 * pickup to one shared list and disabling takes it out, while All() builds a fresh vector from
 * that list. The first collider to enter marks the pickup collected, which hides it from All()
 * though it stays listed until disabled.
 */
#include "platform/shooter/Pickup.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/core/Trace.h"
#include "engine/scene/Transform.h"
#include "platform/shooter/FightTally.h"
#include "platform/shooter/PlayerController.h"

namespace platform::shooter {

namespace {

std::vector<engine::Ref<Pickup>>& PickupList() {
    static std::vector<engine::Ref<Pickup>> list;
    return list;
}

}  // namespace

std::vector<Pickup*> Pickup::All() {
    std::vector<Pickup*> pickups;
    for (const auto& entry : PickupList())
        if (Pickup* pickup = entry.get(); pickup && !pickup->collected_) pickups.push_back(pickup);
    return pickups;
}

void Pickup::OnEnable() {
    auto& list = PickupList();
    // Keeps a pickup from being listed twice; one disabled and enabled again rejoins at the end.
    if (std::none_of(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == this; }))
        list.emplace_back(this);
}

// Told at Start, once whoever placed it has put it where it lies.
void Pickup::Start() {
    const glm::vec3 at = transform().position();
    engine::Trace::Emit("shooter", {{"event", "pickup_appeared"},
                                    {"object", gameObject().name()},
                                    {"pickup", kind},
                                    {"position", {at.x, at.y, at.z}}});
}

void Pickup::OnDisable() {
    // Entries whose pickup no longer exists read as null and are swept out here too.
    std::erase_if(PickupList(), [&](const engine::Ref<Pickup>& entry) {
        const Pickup* listed = entry.get();
        return listed == nullptr || listed == this;
    });
}

void Pickup::OnTriggerEnter(engine::Collider& other) {
    // The flag is never cleared, so only the first body counts, player or not; later entries
    // change nothing.
    if (collected_) return;
    collected_ = true;
    const bool byPlayer = other.GetComponent<PlayerController>() != nullptr;
    if (byPlayer) ++FightTally::Running().pickups;
    engine::Trace::Emit("shooter", {{"event", "pickup_collected"},
                                    {"object", gameObject().name()},
                                    {"pickup", kind},
                                    {"by", other.gameObject().name()},
                                    {"player", byPlayer}});
}

}  // namespace platform::shooter
