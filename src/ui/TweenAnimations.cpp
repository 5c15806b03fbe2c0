/*
 * Behaviours that each start a linear or configured tween on their own object from a lifecycle
 * call and keep no handle to it. The pop-in can replay on each activation; the scale, turn and
 * drift are started once, from Start, and any repetition comes from their loop type.
 */
#include "ui/TweenAnimations.h"

#include "platform/tween/Tween.h"
#include "ui/AnimationController.h"
#include "engine/scene/Transform.h"

namespace ui {

using platform::tween::EaseType;
using platform::tween::LoopType;

// Taken before any pop-in runs; later the scale would already be the tween's.
void BounceInAnimation::Awake() { originalScale = transform().localScale(); }

void BounceInAnimation::OnEnable() {
    if (!actWhenEnable) return;
    // The previous pop-in left the scale at (1, 1, 1); without this reset a replay would have
    // nothing to grow from.
    transform().SetLocalScale(originalScale);
    Animate();
}

void BounceInAnimation::Start() {
    // OnEnable and Start test the flag in opposite ways, so the first activation starts one
    // pop-in, not two.
    if (!actWhenEnable) Animate();
}

void BounceInAnimation::Animate() {
    platform::tween::ScaleTo(gameObject(), {.scale = glm::vec3(1.0f),
                                            .time = duration,
                                            .delay = startingDelay,
                                            .loopType = LoopType::None,
                                            .easeType = EaseType::Linear});
}

void ScaleAnimation::Start() {
    AnimationController::ScaleAnim(gameObject(), scaleMultiplier, duration, startingDelay, loopType);
}

void RotateAnimation::Start() {
    AnimationController::RotateAnim(gameObject(), angle, duration, startingDelay, loopType);
}

void MoveToAnimation::Start() {
    platform::tween::MoveTo(gameObject(), {.x = TARGET_X,
                                           .isLocal = true,
                                           .time = TIME,
                                           .delay = DELAY,
                                           .loopType = LoopType::Loop,
                                           .easeType = EaseType::Linear});
}

}  // namespace ui
