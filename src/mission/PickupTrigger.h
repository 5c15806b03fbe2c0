// The timed grenade pickup: a HUD countdown, gone when it runs out or when
// anything walks into it (which adds a grenade).
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/ui/Text.h"
#include "engine/core/Messages.h"
#include "engine/core/Routine.h"

namespace mission {

class PickupTrigger : public engine::Behaviour {
public:
    /// Seconds left before the pickup goes.
    int time = 30;
    engine::Ref<engine::Text> timerText;

    void StartTimer(engine::Text* text);
    /// Heard when a pickup goes, taken or run out (the mission controller hides its icon).
    static engine::Event<>& Gone();
    void DestroyPickup();
    /// "HH:MM:SS" of a duration in seconds: 29 -> "00:00:29", 3725 -> "01:02:05".
    static std::string ConvertSecondsToTimeString(int seconds);

    void OnTriggerEnter(engine::Collider& other) override;
    const engine::MessageTable* Messages() const override;

private:
    engine::Routine SetTimer();
};

}  // namespace mission
