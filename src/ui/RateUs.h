// The rate-us dialog: at a few level clears of a run (until the player has
// chosen to rate) it asks for a rating and sends the player to the store page.
// One shared instance, kept for the whole run.
#pragma once

#include <vector>

#include "engine/Behaviour.h"

namespace ui {

class RateUs : public engine::Behaviour {
public:
    static RateUs* SharedInstance();

    /// Level clears of this run; never stored.
    int GamePlayNumber = 0;
    engine::Ref<engine::GameObject> rateUS;

    /// Opens the dialog when GamePlayNumber is one of levelNumbers, unless the player has rated.
    virtual bool ShowRateUsAtLevel(const std::vector<int>& levelNumbers);
    /// Pushes the dialog over the current screen; showForced changes nothing.
    virtual void ShowRateUs(bool showForced);
    void OnRateUS();
    void OnNotNow();

    void Awake() override;

    static constexpr const char* IS_RATED_KEY = "isRated";
    static constexpr const char* STORE_PAGE_PREFIX = "market://details?id=";
};

}  // namespace ui
