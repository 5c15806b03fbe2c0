// Marks a place the level designer meant as cover; the flag is scene data only.
#pragma once

#include "engine/Component.h"

class CoverTrigger : public engine::Behaviour {
public:
    bool stop = false;
};

/// Marks the element that leads on to the next step of a screen; scene data only.
class UINextEnable : public engine::Behaviour {};
