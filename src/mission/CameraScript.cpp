/*
 * Looks the canvas up by name once, in Start; a missing object or canvas component leaves
 * everything as the scene set it.
 */
#include "mission/CameraScript.h"

#include "engine/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace mission {

void CameraScript::Start() {
    engine::GameObject* object = engine::GameObject::Find(CANVAS_NAME);
    auto* canvas = object ? object->GetComponent<engine::Canvas>() : nullptr;
    if (canvas) canvas->worldCamera = engine::Camera::main();
}

}  // namespace mission
