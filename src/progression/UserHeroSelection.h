// The hero carousel of the selection screen: one hero model at a time with
// its stat bars and price, next and previous with wrap-around, one toggle
// per hero, and the unlock button, which offers a video when cash runs short.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/image/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace progression {

class UserHeroController;

class UserHeroSelection : public engine::Behaviour {
public:
    static constexpr const char* REPOSITORY_TAG = "UserHeroesRepo";
    static constexpr const char* LEVEL_BASED_LOG = "Level Based Error Message!!!";
    static constexpr const char* NOT_ENOUGH_CASH = "Not Enough Cash!";

    engine::Ref<engine::GameObject> unlockButton;
    engine::Ref<engine::Button> selectButton;
    engine::Ref<engine::Image> damage;
    engine::Ref<engine::Image> megSize;
    engine::Ref<engine::Image> fireRate;
    /// The looks of the per-hero gun items.
    std::shared_ptr<engine::Sprite> lockedImage;
    std::shared_ptr<engine::Sprite> unlockedImage;
    std::vector<engine::Ref<engine::GameObject>> userHeroes;
    /// One toggle per hero, as its children in hero order.
    engine::Ref<engine::ToggleGroup> tg;
    int selectedHero = 0;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::GameObject> heroParentGO;

    void OnNextHeroClicked();
    void OnPreviousHeroClicked();
    /// A hero toggle was turned on.
    void OnSelectedHeroClicked(int i);
    void OnHeroUnlockClicked();
    /// A per-hero gun item: equips an unlocked hero, otherwise tries to unlock it.
    void OnHeroUnlockClicked(int index);
    void InitHeroReferences();
    void ShowSelectedHero();
    /// What the screen does each time it is shown; also run after an unlock.
    void OnBecameActive();

    /// "You require further <b>N</b> cash to unlock it!", N the shortfall (never below 0).
    static std::string ShortfallText(int price, int cash);
    /// The cash popup of the hero and skin screens: hides the repository, which
    /// Cancel shows again and Watch Video shows again once a video is on.
    static void ShowNotEnoughCash(int price, engine::Ref<engine::GameObject> repository);
    /// Heard when a hero toggle chose a hero, with the selection's object: a gun-skin
    /// screen on that object refreshes its items.
    static engine::Event<engine::GameObject&>& HeroChosen();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void TryUnlock(int index);
    bool HeroInRange(int index) const;
    int HeroCount() const;
    bool checked_ = false;
    engine::Event<>::Connection heroUnlocked_;
};

}  // namespace progression
