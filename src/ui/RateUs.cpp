/*
 * Opens the rating dialog through the back stack when the run's clear count matches a listed
 * number, and closes it by popping that stack. Choosing to rate stores a flag that stops
 * ShowRateUsAtLevel from asking again. Declining stores nothing, so a later listed count asks once
 * more.
 */
#include "ui/RateUs.h"

#include <algorithm>

#include "engine/Behaviour.h"
#include "engine/app/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Shared.h"
#include "ui/BackStackController.h"

namespace ui {

RateUs* RateUs::SharedInstance() { return engine::SharedSlot<RateUs>::Get(); }

void RateUs::Awake() { engine::SharedSlot<RateUs>::Claim(*this, true); }

bool RateUs::ShowRateUsAtLevel(const std::vector<int>& levelNumbers) {
    if (engine::PlayerPrefs::GetInt(IS_RATED_KEY, 0) == 1) return false;
    // The count must match exactly: with {3, 7} the dialog opens at 3 and 7, not at 4.
    if (std::find(levelNumbers.begin(), levelNumbers.end(), GamePlayNumber) == levelNumbers.end()) return false;
    ShowRateUs(false);
    return true;
}

// Does not look at the rated flag, so a direct call opens the dialog even for a player who has
// rated.
void RateUs::ShowRateUs(bool) {
    if (auto* stack = BackStackController::SharedInstance()) stack->PushScene(rateUS, false);
}

void RateUs::OnRateUS() {
    // Written before the store page opens, so it records the choice to rate, not a finished
    // rating.
    engine::PlayerPrefs::SetInt(IS_RATED_KEY, 1);
    const std::string address = std::string(STORE_PAGE_PREFIX) + engine::Application::identifier();
    if (rateUS) rateUS->SetActive(false);
    if (auto* stack = BackStackController::SharedInstance()) stack->PopScene();
    engine::Application::OpenURL(address);
}

void RateUs::OnNotNow() {
    if (auto* stack = BackStackController::SharedInstance()) stack->PopScene();
    if (rateUS) rateUS->SetActive(false);
}

}  // namespace ui
