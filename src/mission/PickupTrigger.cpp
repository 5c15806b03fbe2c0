#include "mission/PickupTrigger.h"
#include "data/Profile.h"

#include <cstdio>

#include "engine/Behaviour.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/core/Messages.h"
#include "engine/core/Routine.h"
#include "platform/minimap/MinimapItem.h"
#include "data/ProfileKeys.h"

namespace mission {

using data::Profile;

const engine::MessageTable* PickupTrigger::Messages() const {
    static const auto table = engine::MessageTableFor<PickupTrigger>().Coroutine("SetTimer", &PickupTrigger::SetTimer);
    return &table;
}

void PickupTrigger::StartTimer(engine::Text* text) {
    timerText = text;
    StartCoroutine("SetTimer");
}

engine::Routine PickupTrigger::SetTimer() {
    while (time > 1) {
        --time;
        if (timerText) timerText->text = ConvertSecondsToTimeString(time);
        co_await engine::WaitForSeconds(1.0);
    }
    DestroyPickup();
}

std::string PickupTrigger::ConvertSecondsToTimeString(int seconds) {
    // Negative durations read as their size with a sign, as a time span prints them. The hours run on
    // past a day rather than starting again at 00: a duration never reads shorter than it is.
    const bool negative = seconds < 0;
    const long long total = negative ? -static_cast<long long>(seconds) : seconds;
    char text[32];
    std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld", negative ? "-" : "", total / 3600, total / 60 % 60,
                  total % 60);
    return text;
}

void PickupTrigger::OnTriggerEnter(engine::Collider&) {
    if (isDestroyed()) return;
    Profile::AddGrenades(1);
    DestroyPickup();
}

engine::Event<>& PickupTrigger::Gone() {
    static engine::Event<> gone;
    return gone;
}

void PickupTrigger::DestroyPickup() {
    platform::minimap::RemoveItem(gameObject());
    Gone().Invoke();
    engine::Destroy(gameObject());
}

}  // namespace mission
