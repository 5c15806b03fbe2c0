/*
 * Shows one skin's state for the selected hero: applied, owned or locked with its price. It is
 * refreshed on enabling and, while enabled, on the skin controller's change event.
 */
#include "progression/SkinUnlocker.h"

#include "data/Profile.h"
#include "progression/UserGunSkinController.h"
#include "progression/UserHeroController.h"

namespace progression {

using data::Profile;

void SkinUnlocker::OnEnable() {
    statsChanged_ = UserGunSkinController::SkinStatsChanged().Connect([this](engine::GameObject& container) {
        // The event is shared by all listeners and names a container; items outside that container
        // ignore it.
        if (transform().IsChildOf(container.transform())) SetStatus();
    });
    SetStatus();
}

void SkinUnlocker::OnDisable() { statsChanged_.Disconnect(); }

void SkinUnlocker::SetStatus() {
    const int hero = Profile::SelectedHero();
    if (UserGunSkinController::IsSkinOwned(hero, index)) {
        if (priceText) priceText->text = "";
        if (statusText) statusText->text = Profile::SelectedHeroSkin() == index ? APPLIED : APPLY;
        return;
    }
    const UserHeroController* heroes = UserHeroController::SharedInstance();
    // A missing controller gives -1, which reads as no price; a price of 0 would still show as
    // "$0".
    const int price = heroes ? heroes->SkinPrice(hero, index) : -1;
    // A skin without a price for this hero is shown, but cannot be bought.
    if (priceText) priceText->text = price < 0 ? "" : "$" + std::to_string(price);
    if (statusText) statusText->text = LOCKED;
}

}  // namespace progression
