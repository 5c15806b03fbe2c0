// A hint element's own scale animation: shown already grown when the scene
// sets it active, and started on request after a delay.
#pragma once

#include <functional>

#include <glm/vec2.hpp>

#include "engine/Behaviour.h"
#include "engine/core/Messages.h"

namespace mission {

class TutorialAnimation : public engine::Behaviour {
public:
    bool activate = false;
    bool endedAnimation = false;
    std::function<void()> onFinished;
    // The element's layout as the scene placed it.
    glm::vec2 savedAnchoredPosition{0.0f};
    glm::vec2 savedPivot{0.5f};
    glm::vec2 savedAnchorMin{0.5f};
    glm::vec2 savedAnchorMax{0.5f};

    /// After delay seconds, StartAnim.
    void InitiateAnimation(int delay);
    void StartAnim() { activate = true; }

    void Awake() override;
    const engine::MessageTable* Messages() const override;

    static constexpr float ACTIVE_SCALE = 1.2f;
};

}  // namespace mission
