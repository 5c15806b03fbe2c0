// The tween calls the menus use, as plain functions for code: scale, turn and
// move an element linearly, and fade a UI group through its fader.
#pragma once

#include <glm/vec3.hpp>

#include "engine/Behaviour.h"
#include "platform/fader/UIFader.h"
#include "platform/tween/Tween.h"

namespace ui {

namespace AnimationController {

using platform::tween::LoopType;

/// Scales to (1, 1, 1) times scaleMultiplier.
platform::tween::TweenHandle ScaleAnim(engine::GameObject& target, float scaleMultiplier, float duration, float delay,
                                       LoopType loopType);
/// Turns by `angle` degrees per axis.
platform::tween::TweenHandle RotateAnim(engine::GameObject& target, glm::vec3 angle, float duration, float delay,
                                        LoopType loopType);
/// Moves to the world position.
platform::tween::TweenHandle MoveTo(engine::GameObject& target, glm::vec3 position, float duration, float delay,
                                    LoopType loopType);
/// Activates the fader's object, then fades its group over `duration` after `delay`.
void Fade(platform::fader::UIFader& fader, platform::fader::FadeDirection direction, float duration, float delay);

}  // namespace AnimationController

}  // namespace ui
