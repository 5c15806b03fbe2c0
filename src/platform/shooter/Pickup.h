// Something lying in the level for the player to walk into and collect (the
// game decides what it gives, through its own trigger on the same object).
// The kit marks it so that the autopilot can see it and the trace can say who
// took it.
#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace platform::shooter {

class Pickup : public engine::Behaviour {
public:
    /// What it is, for the trace ("grenade").
    std::string kind = "grenade";

    /// The enabled pickups not yet collected in the order they appeared. Do not keep the pointers.
    static std::vector<Pickup*> All();
    /// A body has walked into it (it stays until the game takes it away).
    bool collected() const { return collected_; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool collected_ = false;
};

}  // namespace platform::shooter
