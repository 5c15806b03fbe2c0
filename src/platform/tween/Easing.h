// Easing curves of the tween library: each maps the progress of a run (0 at
// its start, 1 at its end) to how far the value has gone from start to end.
#pragma once

#include <string_view>

namespace platform::tween {

/// The curves a tween can follow. EaseOutExpo is the default: fast at first,
/// settling gently at the end.
enum class EaseType {
    Linear,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
};

/// The curve's value at progress t; t is clamped to [0, 1] first, and every
/// curve gives exactly 0 at 0 and exactly 1 at 1.
float Ease(EaseType type, float t);

/// The curve's name as written in code ("linear", "easeOutExpo", ...).
std::string_view EaseTypeName(EaseType type);

}  // namespace platform::tween
