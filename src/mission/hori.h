// A layout diagnostic: logs its element's anchored position and scale whenever it is shown.
#pragma once

#include "engine/Behaviour.h"

namespace mission {

class hori : public engine::Behaviour {
public:
    void OnEnable() override;
};

}  // namespace mission
