// Marks the element that leads on to the next step of a screen; scene data only.
#pragma once

#include "engine/Component.h"

class UINextEnable : public engine::Behaviour {};
