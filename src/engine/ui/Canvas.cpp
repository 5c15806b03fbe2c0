/*
 * Finds a canvas's place among nested canvases by walking up the parent Transforms on each call,
 * with nothing cached.
 */
#include "engine/ui/Canvas.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

bool Canvas::isRootCanvas() const {
    const Transform* parent = transform().parent();
    return !parent || !parent->gameObject().GetComponentInParent<Canvas>();
}

Canvas& Canvas::rootCanvas() {
    Canvas* root = this;
    // Each canvas met replaces the last, so the outermost wins.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* canvas = t->gameObject().GetComponent<Canvas>()) root = canvas;
    return *root;
}

}  // namespace engine
