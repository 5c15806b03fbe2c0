/*
 * Finds the main camera by a linear scan, caching nothing.
 */
#include "engine/render/Camera.h"

#include "engine/scene/Objects.h"

namespace engine {

Camera* Camera::main() {
    for (Camera* camera : FindObjectsOfType<Camera>())
        if (camera->isActiveAndEnabled() && camera->gameObject().CompareTag(MAIN_CAMERA_TAG)) return camera;
    // Also reached when every tagged camera is disabled or inactive.
    return nullptr;
}

}  // namespace engine
