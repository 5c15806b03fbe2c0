/*
 * Shows one hero's gun as equippable or locked and fills its stat bars. Enabling looks up the
 * parent selection first, because UpdateStatus takes the sprites from it.
 */
#include "progression/GunsUnlocking.h"

#include "progression/UserHeroController.h"
#include "progression/UserHeroSelection.h"

namespace progression {

void GunsUnlocking::OnEnable() {
    selection = gameObject().GetComponentInParent<UserHeroSelection>();
    UpdateStatus();
}

void GunsUnlocking::UpdateStatus() {
    const UserHeroController* heroes = UserHeroController::SharedInstance();
    // Without a hero controller the gun reads as locked, and the bars stay as they are.
    const bool unlocked = heroes && heroes->IsUserHeroUnlocked(index);
    auto* image = GetComponent<engine::Image>();
    if (image && selection) image->sprite = unlocked ? selection->unlockedImage : selection->lockedImage;
    if (statusText) statusText->text = unlocked ? EQUIP : UNLOCK;
    // A locked hero's button keeps the state the scene gave it: pressing it tries the unlock.
    if (unlocked && button) button->interactable = true;
    const UserHeroStats* stats = heroes ? heroes->GetUserStats(index) : nullptr;
    if (!stats) return;
    // Bars take fractions: damage 50 fills 0.5, megSize 10 fills 0.25, and fireRate is passed on
    // unscaled.
    if (damage) damage->SetFillAmount(stats->damage / 100.0f);
    if (megsize) megsize->SetFillAmount(stats->megSize / 40.0f);
    if (fireRate) fireRate->SetFillAmount(stats->fireRate);
}

}  // namespace progression
