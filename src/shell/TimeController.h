// The mission timer: counts the mission's time allowance down in scaled time
// (so it stops while the game is paused) and loses the mission, once, when it
// runs out.
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/ui/Text.h"

namespace shell {

class TimeController : public engine::Behaviour {
public:
    /// The registered timer, or nullptr. A timer created while another is
    /// registered neither replaces it nor is destroyed.
    static TimeController* SharedInstance();

    engine::Ref<engine::Text> timerText;
    /// The mission's allowance, whole seconds.
    int totalTime = 0;
    /// Seconds left.
    float levelTimer = 0;
    /// The timer ran out and reported the loss.
    bool isTimeOver = false;

    void StartTimer(int pTotalTime);

    /// Heard once when a running timer passes below zero (the mission controller loses the mission).
    static engine::Event<>& TimeOver();

    /// The label for the time left and the allowance: "2:5/5:0" for 125.7 of 300 s.
    static std::string FormatTimer(float levelTimer, int totalTime);

    void Awake() override;
    void Update() override;

private:
    /// Whole seconds left, as the label shows them.
    static int WholeSeconds(float levelTimer);

    // What was last written to the label: it is written again only when the shown value changes
    // (or the label no longer holds it), not every frame.
    int shownLeft_ = 0;
    int shownTotal_ = 0;
    std::string shownText_;
    bool shown_ = false;
};

}  // namespace shell
