// Slides a UI element in from outside the screen at a constant speed, frame
// by frame on the unscaled clock, so it also arrives while the game is paused.
// Slides chain: one waits until the slide it points at has arrived.
#pragma once

#include <glm/vec2.hpp>

#include "engine/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace ui {

class SlideInAnimation final : public engine::Behaviour {
public:
    enum class SlideFrom { Left = 0, Right = 1, Top = 2, Buttom = 3 };

    /// Units per unscaled second.
    static constexpr float SPEED = 4000.0f;
    /// Closer than this, the element is put exactly in place.
    static constexpr float SNAP_DISTANCE = 0.05f;

    /// Where the element waits before sliding from `from` to `original`;
    /// a side that is not one of the four leaves it at `original`.
    static glm::vec2 EntryPosition(SlideFrom from, glm::vec2 original);

    SlideFrom slideFrom = SlideFrom::Left;
    engine::Ref<SlideInAnimation> playWhenThisEnds;
    engine::Ref<engine::RectTransform> _rectTransform;
    glm::vec2 originalPosition{0.0f};
    /// Slide again on each activation; false: slide once, then switch off.
    bool actWhenEnabled = true;
    bool endedAnimation = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void MoveToEntry();
};

}  // namespace ui
