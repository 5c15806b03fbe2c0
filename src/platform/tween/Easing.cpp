// The curve formulas. The exponential ones are pinned to 0 and 1 at the ends,
// because 2^-10 is not 0 and a finished run must land exactly on its target.
#include "platform/tween/Easing.h"

#include <cmath>
#include <numbers>

namespace platform::tween {

// Turns the progress of a run into the share of the way covered, with one closed formula per curve
// and no stored state. Ease settles both ends before the switch, so the formulas see only values
// strictly between 0 and 1. EaseTypeName gives the matching text, which the tween driver writes
// into its trace.
float Ease(EaseType type, float t) {
    if (!(t > 0.0f)) return 0.0f;  // NaN included
    if (t >= 1.0f) return 1.0f;
    constexpr float PI = std::numbers::pi_v<float>;
    switch (type) {
        case EaseType::Linear:
            return t;
        case EaseType::EaseInQuad:
            return t * t;
        case EaseType::EaseOutQuad:
            return t * (2.0f - t);
        case EaseType::EaseInOutQuad:
            // The second half mirrors the first about the middle: 0.25 gives 2 * 0.0625 = 0.125,
            // 0.75 gives 1 - 0.125 = 0.875, and both formulas give 0.5 at 0.5.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case EaseType::EaseInCubic:
            return t * t * t;
        case EaseType::EaseOutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case EaseType::EaseInOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case EaseType::EaseInSine:
            return 1.0f - std::cos(t * PI / 2.0f);
        case EaseType::EaseOutSine:
            return std::sin(t * PI / 2.0f);
        case EaseType::EaseInOutSine:
            return (1.0f - std::cos(t * PI)) / 2.0f;
        case EaseType::EaseInExpo:
            // Halfway this is 2^-5, about 0.031, so nearly all of the movement falls in the second
            // half.
            return std::exp2(10.0f * (t - 1.0f));
        case EaseType::EaseOutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case EaseType::EaseInOutExpo:
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f : 1.0f - std::exp2(10.0f - 20.0f * t) / 2.0f;
    }
    // Reached only by a number cast to EaseType that names no curve; it then runs as linear.
    return t;
}

std::string_view EaseTypeName(EaseType type) {
    switch (type) {
        case EaseType::Linear: return "linear";
        case EaseType::EaseInQuad: return "easeInQuad";
        case EaseType::EaseOutQuad: return "easeOutQuad";
        case EaseType::EaseInOutQuad: return "easeInOutQuad";
        case EaseType::EaseInCubic: return "easeInCubic";
        case EaseType::EaseOutCubic: return "easeOutCubic";
        case EaseType::EaseInOutCubic: return "easeInOutCubic";
        case EaseType::EaseInSine: return "easeInSine";
        case EaseType::EaseOutSine: return "easeOutSine";
        case EaseType::EaseInOutSine: return "easeInOutSine";
        case EaseType::EaseInExpo: return "easeInExpo";
        case EaseType::EaseOutExpo: return "easeOutExpo";
        case EaseType::EaseInOutExpo: return "easeInOutExpo";
    }
    return "unknown";
}

}  // namespace platform::tween
