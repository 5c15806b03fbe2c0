// The root of a tree of UI elements: how it is put on screen and, for a
// canvas drawn through a camera, which camera.
#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace engine {

class Canvas final : public Behaviour {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    /// The camera that draws the canvas (camera and world modes); null: none.
    Ref<Camera> worldCamera;
    /// Distance in front of the camera at which a camera-mode canvas is drawn.
    float planeDistance = 100.0f;
    /// Canvases draw from the lowest order up.
    int sortingOrder = 0;

    /// No canvas above it in the hierarchy.
    bool isRootCanvas() const;
    /// The outermost canvas of this one's hierarchy (itself when it is a root).
    Canvas& rootCanvas();
};

}  // namespace engine
