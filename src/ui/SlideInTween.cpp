/*
 * Awake records the laid-out position and parks the element at its entry point; OnEnable then
 * starts a value tween from there back to the recorded position. The tween moves the element by
 * sending the "SetPosition" message to this object, which the table from Messages resolves to the
 * method.
 */
#include "ui/SlideInTween.h"

#include "engine/ui/RectTransform.h"
#include "engine/core/Messages.h"
#include "platform/tween/Tween.h"

namespace ui {

const engine::MessageTable* SlideInTween::Messages() const {
    // Built once and shared by all instances. The name must stay equal to the onUpdate string in
    // OnEnable, or the tween's steps no longer reach the method.
    static const auto table = engine::MessageTableFor<SlideInTween>().Call("SetPosition", &SlideInTween::SetPosition);
    return &table;
}

glm::vec2 SlideInTween::EntryPosition(SlideFrom from, glm::vec2 original) {
    switch (from) {
        case SlideFrom::Left: return {-2000.0f, original.y};
        case SlideFrom::Right: return {2000.0f, original.y};
        case SlideFrom::Top: return {original.x, 1000.0f};
        case SlideFrom::Buttom: return {original.x, -1000.0f};
    }
    return original;
}

void SlideInTween::SetPosition(glm::vec2 position) {
    if (_rectTransform) _rectTransform->SetAnchoredPosition(position);
}

void SlideInTween::MoveToEntry() { SetPosition(EntryPosition(slideFrom, originalPosition)); }

void SlideInTween::Awake() {
    _rectTransform = GetComponent<engine::RectTransform>();
    // Read before MoveToEntry overwrites it; every later slide ends at this value.
    if (_rectTransform) originalPosition = _rectTransform->anchoredPosition();
    MoveToEntry();
}

void SlideInTween::OnEnable() {
    if (!actWhenEnabled || !_rectTransform) return;
    MoveToEntry();
    // The start is read after MoveToEntry, so it is the entry point: from the left to x = 0 the
    // element covers 2000 units in TIME, 1000 a second on average.
    platform::tween::ValueTo(gameObject(), {.from = _rectTransform->anchoredPosition(),
                                            .to = originalPosition,
                                            .time = TIME,
                                            .onUpdate = "SetPosition",
                                            .onUpdateTarget = engine::Ref<engine::GameObject>(&gameObject())});
}

}  // namespace ui
