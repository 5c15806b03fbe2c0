// Hands the player every weapon with full ammunition shortly after the mission starts.
#pragma once

#include "engine/Behaviour.h"
#include "engine/core/Routine.h"

namespace mission {

class GiveWeapons : public engine::Behaviour {
public:
    static constexpr double DELAY = 3.0;

    void Start() override;

private:
    engine::Routine GiveAfterDelay();
};

}  // namespace mission
