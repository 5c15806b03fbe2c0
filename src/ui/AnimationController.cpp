/*
 * Starts scale, rotate and move tweens with linear easing, and fades through a UIFader. The
 * functions keep no state: each tween call passes its time, delay and loop type straight on and
 * returns the tween's handle to the caller, while Fade returns nothing.
 */
#include "ui/AnimationController.h"

namespace ui {

namespace AnimationController {

using platform::tween::EaseType;

platform::tween::TweenHandle ScaleAnim(engine::GameObject& target, float scaleMultiplier, float duration, float delay,
                                       LoopType loopType) {
    // One factor serves all three axes: 1.5 asks for a scale of (1.5, 1.5, 1.5), without reading
    // the target's present scale.
    return platform::tween::ScaleTo(target, {.scale = glm::vec3(1.0f) * scaleMultiplier,
                                             .time = duration,
                                             .delay = delay,
                                             .loopType = loopType,
                                             .easeType = EaseType::Linear});
}

platform::tween::TweenHandle RotateAnim(engine::GameObject& target, glm::vec3 angle, float duration, float delay,
                                        LoopType loopType) {
    // The angle comes in degrees and is passed on in full turns: (0, 0, 90) becomes (0, 0, 0.25).
    return platform::tween::RotateBy(target, {.amount = angle / 360.0f,
                                              .time = duration,
                                              .delay = delay,
                                              .loopType = loopType,
                                              .easeType = EaseType::Linear});
}

platform::tween::TweenHandle MoveTo(engine::GameObject& target, glm::vec3 position, float duration, float delay,
                                    LoopType loopType) {
    return platform::tween::MoveTo(target, {.position = position,
                                            .time = duration,
                                            .delay = delay,
                                            .loopType = loopType,
                                            .easeType = EaseType::Linear});
}

void Fade(platform::fader::UIFader& fader, platform::fader::FadeDirection direction, float duration, float delay) {
    // Switched on before the fade is asked for, so the object is already active while any delay
    // runs.
    fader.gameObject().SetActive(true);
    fader.Fade(direction, duration, delay);
}

}  // namespace AnimationController

}  // namespace ui
