// Hides the pointer once and keeps it locked every frame, for the mission's
// look controls. When the component goes (its scene unloads) the pointer is
// freed and shown again, so the menus after a mission can be clicked.
#pragma once

#include "engine/Behaviour.h"

namespace shell {

class CursorLockHide : public engine::Behaviour {
public:
    void Start() override;
    void Update() override;
    void OnDisable() override;
};

}  // namespace shell
