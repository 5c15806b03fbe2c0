// The UI fader: fades the UI group of its object in or out over a time,
// after a delay, on the unscaled clock (a pause menu fades at time scale 0).
#pragma once

#include "engine/Behaviour.h"
#include "platform/tween/Tween.h"

namespace engine {
class CanvasGroup;
}

namespace platform::fader {

enum class FadeDirection { FadeIn = 0, FadeOut = 1 };

class UIFader final : public engine::Behaviour {
public:
    /// Starts a fade from the group's present alpha to 1 (in) or 0 (out); a
    /// fade already running is replaced, so the last call wins. A faded-out
    /// group stops taking taps until it fades in again.
    void Fade(FadeDirection direction, float duration, float delay = 0.0f);
    bool fading() const;

    /// The group faded; added to the object when it has none.
    engine::CanvasGroup& group();

private:
    tween::TweenHandle running_;
};

}  // namespace platform::fader
