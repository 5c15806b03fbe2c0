// Hides the pointer once and keeps it locked every frame, for the mission's
// look controls.
#pragma once

#include "engine/Behaviour.h"

class CursorLockHide : public engine::Behaviour {
public:
    void Start() override;
    void Update() override;
};
