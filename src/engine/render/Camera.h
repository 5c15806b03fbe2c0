// A point of view onto the scene. Its projection settings are data for the
// renderer; the headless game only needs to find the main camera.
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class Camera final : public Behaviour {
public:
    /// The tag that marks the scene's main camera.
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    /// The first enabled camera on an active object tagged "MainCamera", in build
    /// order, or nullptr. Looked up on every call: do not keep the pointer across frames.
    static Camera* main();

    /// Vertical field of view in degrees (perspective).
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    /// Half the vertical size of the view in world units (orthographic).
    float orthographicSize = 5.0f;
    /// Cameras draw from the lowest depth up.
    float depth = 0.0f;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
};

}  // namespace engine
