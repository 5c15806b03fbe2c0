// Binds the mission's world-space HUD canvas ("UI-Canvas") to the scene's main camera.
#pragma once

#include "engine/Behaviour.h"

namespace mission {

class CameraScript : public engine::Behaviour {
public:
    static constexpr const char* CANVAS_NAME = "UI-Canvas";

    void Start() override;
};

}  // namespace mission
