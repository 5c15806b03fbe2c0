// Shows its object only in the kind of mission it belongs to: val true for
// the tutorial only, val false for normal play only.
#pragma once

#include "engine/Behaviour.h"

namespace mission {

class TutorialDisabledObjects : public engine::Behaviour {
public:
    bool val = false;

    void Start() override;
};

}  // namespace mission
