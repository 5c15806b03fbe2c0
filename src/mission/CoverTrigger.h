// Marks a place the level designer meant as cover; the flag is scene data only.
#pragma once

#include "engine/Behaviour.h"

namespace mission {

class CoverTrigger : public engine::Behaviour {
public:
    bool stop = false;
};

}  // namespace mission
