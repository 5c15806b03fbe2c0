// A group of UI elements faded and switched together: its alpha multiplies
// every graphic below it, and with blocksRaycasts off no tap reaches them.
#pragma once

#include "engine/scene/Component.h"

namespace engine {

class CanvasGroup final : public Behaviour {
public:
    /// 0 invisible .. 1 opaque; multiplied with the groups above.
    float alpha = 1.0f;
    /// Whether the controls below take taps (a group fading out lets them through).
    bool blocksRaycasts = true;

    /// The product of the alphas of every enabled group from this object up.
    static float AlphaAt(const GameObject& object);
    /// False when an enabled group from this object up does not block raycasts.
    static bool RaycastsReach(const GameObject& object);
};

}  // namespace engine
