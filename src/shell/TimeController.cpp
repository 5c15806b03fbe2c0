// A timer that lands exactly on 0 does not end the mission, and one never
// started stays at 0 and never ends it: only passing below 0 does.
#include "shell/TimeController.h"

#include <climits>

#include "engine/Behaviour.h"

namespace shell {

namespace {

engine::Ref<TimeController>& Registered() {
    static engine::Ref<TimeController> registered;
    return registered;
}

}  // namespace

TimeController* TimeController::SharedInstance() { return Registered().get(); }

void TimeController::Awake() {
    if (!Registered()) Registered() = this;
}

void TimeController::StartTimer(int pTotalTime) {
    totalTime = pTotalTime;
    levelTimer = static_cast<float>(pTotalTime);
    isTimeOver = false;
}

int TimeController::WholeSeconds(float levelTimer) {
    // A float at or above 2^31 has no int; converting it would be undefined.
    return levelTimer >= 2147483648.0f ? INT_MAX : static_cast<int>(levelTimer);
}

std::string TimeController::FormatTimer(float levelTimer, int totalTime) {
    const int left = WholeSeconds(levelTimer);
    return std::to_string(left / 60) + ":" + std::to_string(left % 60) + "/" + std::to_string(totalTime / 60) + ":" +
           std::to_string(totalTime % 60);
}

void TimeController::Update() {
    if (levelTimer > 0) levelTimer -= engine::Time::deltaTime();
    if (levelTimer < 0 && !isTimeOver) {
        isTimeOver = true;
        levelTimer = 0;
        TimeOver().Invoke();
    }
    engine::Text* label = timerText.get();
    if (!label) return;
    const int left = WholeSeconds(levelTimer);
    if (shown_ && left == shownLeft_ && totalTime == shownTotal_ && label->text == shownText_) return;
    shownText_ = FormatTimer(levelTimer, totalTime);
    label->text = shownText_;
    shownLeft_ = left;
    shownTotal_ = totalTime;
    shown_ = true;
}

engine::Event<>& TimeController::TimeOver() {
    static engine::Event<> timeOver;
    return timeOver;
}

}  // namespace shell
