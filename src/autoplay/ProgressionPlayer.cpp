/*
 * Plays the hero carousel, the gun-skin store and the popup for too little cash by reading scene
 * objects at fixed paths and pressing buttons through the caller's callback. Act finds which of
 * these screens is up, clears the per-visit state when the screen has changed, and hands over to
 * one handler that takes the next small step. The handlers keep their place between calls in
 * members, so a visit is spread over many calls. What seen_ holds of the heroes outlasts a visit,
 * and WantsHeroScreen reads it to decide whether another one is worthwhile.
 */
#include "autoplay/ProgressionPlayer.h"

#include <charconv>
#include <climits>

#include "engine/Behaviour.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/scene/Transform.h"
#include "progression/SkinUnlocker.h"
#include "progression/UserGunSkinController.h"
#include "progression/UserHeroController.h"
#include "progression/UserHeroSelection.h"
#include "shell/UIManager.h"

using shell::UIManager;
using progression::SkinUnlocker;
using progression::UserGunSkinController;
using progression::UserHeroController;
using progression::UserHeroSelection;

namespace autoplay {
namespace {

constexpr const char* SCREENS = "UIManager/Canvas/";
constexpr const char* HEROES = "UIManager/Canvas/UserHeroSelectionMenu/";
constexpr const char* SKINS = "UIManager/Canvas/GunSkinStore/";
constexpr const char* STORE = "UIManager/Canvas/StoreMenu/";

bool Showing(const std::string& path) { return engine::GameObject::Find(path) != nullptr; }

// A missing object and an object without a Text both read as an empty label, which Price in turn
// reads as no price.
std::string Label(const std::string& path) {
    auto* object = engine::GameObject::Find(path);
    auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : std::string();
}

/// The number of a "$1200" price label; INT_MAX when there is none.
int Price(const std::string& label) {
    // from_chars writes value only on success, so "$abc" or a number too large for an int leaves
    // INT_MAX, a price that ordinary cash never covers.
    int value = INT_MAX;
    if (label.size() < 2 || label[0] != '$') return value;
    std::from_chars(label.data() + 1, label.data() + label.size(), value);
    return value;
}

int Cash() {
    UIManager* ui = UIManager::SharedInstance();
    return ui ? ui->PlayerCash() : 0;
}

int Level() {
    UIManager* ui = UIManager::SharedInstance();
    return ui ? ui->UnlockedLevelNumber() : 1;
}

}  // namespace

// Counts a hero only when its stored unlock flag is exactly 1. The number of skins per hero comes
// from the UIManager, so without one skinsOwned stays 0, and without a hero controller both counts
// do.
OwnedProgress ProgressionPlayer::Owned() {
    OwnedProgress owned;
    const UserHeroController* heroes = UserHeroController::SharedInstance();
    UIManager* ui = UIManager::SharedInstance();
    if (!heroes) return owned;
    const int skins = ui ? static_cast<int>(ui->gunnTextures.size()) : 0;
    for (int hero = 0; hero < heroes->HeroCount(); ++hero) {
        owned.heroesUnlocked += engine::PlayerPrefs::GetInt(UserHeroController::UnlockKey(hero), 0) == 1;
        for (int skin = 0; skin < skins; ++skin) owned.skinsOwned += UserGunSkinController::IsSkinOwned(hero, skin);
    }
    return owned;
}

bool ProgressionPlayer::WantsHeroScreen() const {
    if (!heroScreenSeen_) return true;
    for (const auto& [hero, seen] : seen_) {
        if (!seen.locked || seen.price > Cash()) continue;
        // A try is repeated only once cash or level has moved. After a try at cash 500 and level
        // 3, the same pair gives no reason to return, while cash 650 does if it covers the price.
        // The initial pair of -1 stands for no try yet.
        if (seen.failedAt != std::make_pair(Cash(), Level())) return true;
    }
    return false;
}

bool ProgressionPlayer::Act(engine::Engine& engine, const Press& press) {
    std::string screen;
    if (Showing(std::string(SCREENS) + "Popup")) screen = "Popup";
    else if (Showing(std::string(SCREENS) + "UserHeroSelectionMenu")) screen = "UserHeroSelectionMenu";
    else if (Showing(std::string(SCREENS) + "GunSkinStore")) screen = "GunSkinStore";
    // The popup leaves screen_ alone, so the visit beneath it resumes with its steps and tries
    // intact. No known screen gives an empty name, which does count as a change, so coming back to
    // the same menu starts a new visit.
    if (screen != "Popup" && screen != screen_) {
        // A new visit: what was tried on the last one no longer holds.
        screen_ = screen;
        steps_ = 0;
        actions_ = 0;
        previewed_ = -1;
        skinBought_ = false;
        tried_.clear();
        shownHero_ = 0;
        if (screen == "UserHeroSelectionMenu") {
            auto* toggles = engine::GameObject::Find(std::string(HEROES) + "HeroToggles");
            for (int i = 0; toggles && i < toggles->transform().childCount(); ++i)
                if (auto* toggle = toggles->transform().GetChild(i)->gameObject().GetComponent<engine::Toggle>();
                    toggle && toggle->isOn())
                    shownHero_ = i;
        }
    }
    // Only a press that went through counts as acting.
    bool pressed = false;
    // The press stands left of the || so that it is carried out even after an earlier one in this
    // call went through.
    const Press counted = [&](const std::string& path) { return pressed = press(path) || pressed; };
    if (screen == "Popup") CashPopup(counted);
    else if (screen == "UserHeroSelectionMenu") HeroScreen(counted);
    else if (screen == "GunSkinStore") GunSkinScreen(counted);
    return pressed;
}

bool ProgressionPlayer::CashPopup(const Press& press) {
    // A popup with another heading gets no press here, and Act then returns false.
    if (Label(std::string(SCREENS) + "Popup/Panel/Heading") != UserHeroSelection::NOT_ENOUGH_CASH) return false;
    // Once a session a video is worth the wait; after that the player cancels.
    if (!cashPopupAnswered_) {
        // Set before the press, so the video is tried once even if the button refuses. It also
        // ends the tries short of cash in HeroScreen.
        cashPopupAnswered_ = true;
        press(std::string(SCREENS) + "Popup/Panel/MiddleButton");
    } else {
        press(std::string(SCREENS) + "Popup/Panel/LeftButton");
    }
    return true;
}

// Each call tries an unlock, moves the carousel on by one, or leaves. With four heroes and hero 2
// shown first, the round goes 3, 0, 1, 2, and then steps_ equals 4 and the screen is left.
void ProgressionPlayer::HeroScreen(const Press& press) {
    heroScreenSeen_ = true;
    auto* toggles = engine::GameObject::Find(std::string(HEROES) + "HeroToggles");
    const int heroes = toggles ? toggles->transform().childCount() : 0;
    const bool locked = Showing(std::string(HEROES) + "UnlockButton");
    const int price = Price(Label(std::string(HEROES) + "PriceText"));
    Seen& seen = seen_[shownHero_];
    seen.price = price;
    seen.locked = locked;
    if (locked && !tried_[shownHero_]) {
        tried_[shownHero_] = true;
        // Unlock when the cash covers the price; once a session, try one short of it for the video offer.
        if (price <= Cash() || !cashPopupAnswered_) {
            // Noted before the outcome is known. If the unlock succeeds, the next call on this
            // hero stores locked as false and the note no longer matters.
            seen.failedAt = {Cash(), Level()};
            press(std::string(HEROES) + "UnlockButton");
            return;
        }
    }
    // With no toggles heroes is 0, so this branch is skipped and the modulo never divides by zero.
    if (steps_ < heroes) {
        // Round the carousel once, back to the hero the player fights with.
        ++steps_;
        shownHero_ = (shownHero_ + 1) % heroes;
        press(std::string(HEROES) + "NextHeroButton");
        return;
    }
    if (!press(std::string(HEROES) + "NextButton")) press(std::string(HEROES) + "BackButton");
}

void ProgressionPlayer::GunSkinScreen(const Press& press) {
    auto* container = engine::GameObject::Find(std::string(SKINS) + "SkinImages");
    const int items = container ? container->transform().childCount() : 0;
    // Each item is looked at a few times at most: a visit always ends with the next button.
    if (++actions_ > items + 3) {
        press(std::string(SKINS) + "NextButton");
        return;
    }
    int apply = -1, cheapest = -1, cheapestPrice = INT_MAX;
    bool applied = false;
    auto status = [&](int i) { return Label(std::string(SKINS) + "SkinImages/Skin" + std::to_string(i) + "/Status"); };
    for (int i = 0; i < items; ++i) {
        const std::string item = std::string(SKINS) + "SkinImages/Skin" + std::to_string(i) + "/";
        const std::string shown = status(i);
        applied = applied || shown == SkinUnlocker::APPLIED;
        if (shown == SkinUnlocker::APPLY && apply < 0) apply = i;
        const int price = Price(Label(item + "Price"));
        // The strict comparison keeps the first of equally cheap skins and passes over one without
        // a readable price.
        if (shown == SkinUnlocker::LOCKED && price < cheapestPrice) {
            cheapest = i;
            cheapestPrice = price;
        }
    }
    // A skin whenever the cash covers one, one a visit: the cheapest, looked at first.
    if (!skinBought_ && cheapest >= 0 && cheapestPrice <= Cash()) {
        // Buying takes two calls. With cash 250 and locked skins at 300 and 200, the first call
        // presses the one at 200, and the next finds it in previewed_ and presses the buy button.
        if (previewed_ != cheapest) {
            previewed_ = cheapest;
            press(std::string(SKINS) + "SkinImages/Skin" + std::to_string(cheapest));
            return;
        }
        skinBought_ = true;
        press(std::string(SKINS) + "BuySkinButton");
        return;
    }
    // Then fight with the one just bought, or with any owned one when none is applied.
    const int wear = previewed_ >= 0 && status(previewed_) == SkinUnlocker::APPLY ? previewed_ : applied ? -1 : apply;
    // The skin last looked at comes first if it can now be applied. Otherwise wear is -1 when some
    // skin is already applied, or the first one that can be.
    if (wear >= 0) {
        previewed_ = -1;
        press(std::string(SKINS) + "SkinImages/Skin" + std::to_string(wear));
        return;
    }
    press(std::string(SKINS) + "NextButton");
}

}  // namespace autoplay
