// A trigger that switches on another trigger when anything enters it (and never off again).
#pragma once

#include "engine/Behaviour.h"
#include "engine/physics/BoxCollider.h"

namespace mission {

class EdgeClimbTriggerActivate : public engine::Behaviour {
public:
    engine::Ref<engine::BoxCollider> triggerToActivate;

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace mission
