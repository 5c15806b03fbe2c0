// Menu elements that move by themselves through the tween library: a pop-in
// on every opening, a pulse, a turn, a drift along x. Set up in the scene;
// no game code calls them.
#pragma once

#include <glm/vec3.hpp>

#include "engine/Behaviour.h"
#include "platform/tween/TweenArgs.h"

namespace ui {

/// Grows (or shrinks) the element from the scale it was laid out with to (1, 1, 1).
class BounceInAnimation final : public engine::Behaviour {
public:
    float duration = 0.15f;
    /// Replay on each activation; false: once, when first active.
    bool actWhenEnable = true;
    float startingDelay = 0.0f;
    /// The scale each pop-in starts from; taken when the element is first active.
    glm::vec3 originalScale{1.0f};

    void Animate();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
};

/// Scales the element to (1, 1, 1) times scaleMultiplier; with pingPong, a pulse.
class ScaleAnimation final : public engine::Behaviour {
public:
    float scaleMultiplier = 1.1f;
    float duration = 1.5f;
    float startingDelay = 0.0f;
    platform::tween::LoopType loopType = platform::tween::LoopType::None;

    void Start() override;
};

/// Turns the element by `angle` degrees per run.
class RotateAnimation final : public engine::Behaviour {
public:
    glm::vec3 angle{0.0f};
    float duration = 0.0f;
    float startingDelay = 0.0f;
    platform::tween::LoopType loopType = platform::tween::LoopType::None;

    void Start() override;
};

/// Drifts the element along its local x to 550 over 10 s after a second, then starts over, for as long as it exists.
class MoveToAnimation final : public engine::Behaviour {
public:
    static constexpr float TARGET_X = 550.0f;
    static constexpr float TIME = 10.0f;
    static constexpr float DELAY = 1.0f;

    void Start() override;
};

}  // namespace ui
