/*
 * Fades a group's alpha to 1 or 0 with a linear tween, starting from its present alpha, so a fade
 * turned round midway goes on without a jump.
 */
#include "platform/fader/UIFader.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/CanvasGroup.h"

namespace platform::fader {

// Adds a group on first need, so callers need not check for one.
engine::CanvasGroup& UIFader::group() {
    if (auto* existing = GetComponent<engine::CanvasGroup>()) return *existing;
    return gameObject().AddComponent<engine::CanvasGroup>();
}

void UIFader::Fade(FadeDirection direction, float duration, float delay) {
    // Two tweens would both write the same alpha, so the earlier one is stopped first.
    if (running_) tween::Stop(running_);
    engine::CanvasGroup& target = group();
    const float from = std::clamp(target.alpha, 0.0f, 1.0f);
    const float to = direction == FadeDirection::FadeIn ? 1.0f : 0.0f;
    // A group fading in takes taps at once; one fading out lets them through.
    target.blocksRaycasts = direction == FadeDirection::FadeIn;
    engine::Ref<engine::CanvasGroup> ref(&target);
    // With neither time nor delay the alpha is set before this returns; NaN counts as none here.
    if (!(duration > 0.0f) && !(delay > 0.0f)) {
        target.alpha = to;
        running_ = {};
        return;
    }
    running_ = tween::ValueTo(gameObject(), {.from = from,
                                             .to = to,
                                             .time = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f,
                                             .delay = std::isfinite(delay) && delay > 0.0f ? delay : 0.0f,
                                             .easeType = tween::EaseType::Linear,
                                             .onUpdate = [ref](float value) {
                                                 // The Ref is tested before each write because the
                                                 // group may be gone while the tween still runs.
                                                 if (ref) ref->alpha = value;
                                             },
                                             .ignoreTimeScale = true});
}

bool UIFader::fading() const { return running_ && tween::IsRunning(running_); }

}  // namespace platform::fader
