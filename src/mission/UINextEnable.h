// Marks the element that leads on to the next step of a screen; scene data only.
#pragma once

#include "engine/Behaviour.h"

namespace mission {

class UINextEnable : public engine::Behaviour {};

}  // namespace mission
