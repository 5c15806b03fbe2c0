/*
 * Combines the canvas groups from an object up to its root on each call; a disabled group counts
 * for nothing.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

float CanvasGroup::AlphaAt(const GameObject& object) {
    float alpha = 1.0f;
    // Each alpha is clamped before it is multiplied in: groups of 0.5 and 2 give 0.5, not 1.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (CanvasGroup* group : t->gameObject().GetComponents<CanvasGroup>())
            if (group->enabled()) alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    return alpha;
}

bool CanvasGroup::RaycastsReach(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (CanvasGroup* group : t->gameObject().GetComponents<CanvasGroup>())
            if (group->enabled() && !group->blocksRaycasts) return false;
    return true;
}

}  // namespace engine
