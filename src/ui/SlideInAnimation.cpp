/*
 * Awake records the laid-out position as the target and moves the element to its entry point;
 * Update then steps it back and sets endedAnimation on arrival. A chained slide polls that flag on
 * the slide it waits for. With actWhenEnabled set, OnEnable rewinds both position and flag.
 */
#include "ui/SlideInAnimation.h"

#include <glm/geometric.hpp>

#include "engine/ui/RectTransform.h"

namespace ui {

glm::vec2 SlideInAnimation::EntryPosition(SlideFrom from, glm::vec2 original) {
    switch (from) {
        case SlideFrom::Left: return {-1000.0f, original.y};
        case SlideFrom::Right: return {1000.0f, original.y};
        case SlideFrom::Top: return {original.x, 500.0f};
        case SlideFrom::Buttom: return {original.x, -500.0f};
    }
    return original;
}

void SlideInAnimation::Awake() {
    _rectTransform = GetComponent<engine::RectTransform>();
    // Must come before MoveToEntry, or the entry point itself would be recorded as the target.
    if (_rectTransform) originalPosition = _rectTransform->anchoredPosition();
    MoveToEntry();
}

void SlideInAnimation::OnEnable() {
    if (!actWhenEnabled) return;
    MoveToEntry();
    endedAnimation = false;
}

void SlideInAnimation::MoveToEntry() {
    if (_rectTransform) _rectTransform->SetAnchoredPosition(EntryPosition(slideFrom, originalPosition));
}

void SlideInAnimation::Update() {
    // A slide waited on that has gone counts as arrived, so a chain never hangs.
    if (endedAnimation || !_rectTransform || (playWhenThisEnds && !playWhenThisEnds->endedAnimation)) return;
    const glm::vec2 now = _rectTransform->anchoredPosition();
    const glm::vec2 toGo = originalPosition - now;
    const float distance = glm::length(toGo);
    const float step = SPEED * engine::Time::unscaledDeltaTime();
    // At 60 frames a second a step is about 66.7 units, so 1000 units take some 15 frames. Taking
    // the target when distance <= step prevents overshoot and also avoids dividing by a zero
    // distance.
    const glm::vec2 next = distance <= step ? originalPosition : now + toGo / distance * step;
    _rectTransform->SetAnchoredPosition(next);
    if (glm::length(originalPosition - next) >= SNAP_DISTANCE) return;
    _rectTransform->SetAnchoredPosition(originalPosition);
    endedAnimation = true;
    // A one-time slide has no more work for Update; endedAnimation stays true for any slide
    // waiting on it.
    if (!actWhenEnabled) SetEnabled(false);
}

}  // namespace ui
