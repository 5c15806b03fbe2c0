// A layout diagnostic: logs its element's anchored position and scale whenever it is shown.
#pragma once

#include "engine/Behaviour.h"

class hori : public engine::Behaviour {
public:
    void OnEnable() override;
};
