// Slides a UI element in from outside the screen through a value tween of
// two seconds, easing out, each time the element is shown.
#pragma once

#include <glm/vec2.hpp>

#include "engine/Behaviour.h"
#include "engine/core/Messages.h"
#include "engine/ui/RectTransform.h"
#include "ui/SlideInAnimation.h"

namespace ui {

class SlideInTween final : public engine::Behaviour {
public:
    using SlideFrom = SlideInAnimation::SlideFrom;
    static constexpr float TIME = 2.0f;

    /// Twice as far out as SlideInAnimation's entry; a side that is not one of the four leaves it at `original`.
    static glm::vec2 EntryPosition(SlideFrom from, glm::vec2 original);

    SlideFrom slideFrom = SlideFrom::Left;
    engine::Ref<engine::RectTransform> _rectTransform;
    glm::vec2 originalPosition{0.0f};
    /// Slide on each activation; false: never slide (the element stays at its entry, off screen).
    bool actWhenEnabled = true;

    /// Puts the element at that anchored position; the tween calls it on every step.
    void SetPosition(glm::vec2 position);

    const engine::MessageTable* Messages() const override;
    void Awake() override;
    void OnEnable() override;

private:
    void MoveToEntry();
};

}  // namespace ui
