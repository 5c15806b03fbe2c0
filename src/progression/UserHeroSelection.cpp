// The stored selection only ever names a hero the player has: stepping or
// tapping onto a locked hero shows it, with its price, and leaves the choice.
#include "progression/UserHeroSelection.h"

#include <algorithm>
#include <cstdint>

#include "data/Profile.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Toggle.h"
#include "engine/scene/Transform.h"
#include "progression/RewardedCash.h"
#include "progression/UserHeroController.h"
#include "shell/UIManager.h"

namespace progression {

using data::Profile;
using shell::UIManager;

namespace {

UserHeroController* Heroes() { return UserHeroController::SharedInstance(); }

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

void UserHeroSelection::Awake() { InitHeroReferences(); }

int UserHeroSelection::HeroCount() const {
    const UserHeroController* heroes = Heroes();
    return heroes ? heroes->HeroCount() : 0;
}

// Without a hero controller the count is 0, so every index is out of range.
bool UserHeroSelection::HeroInRange(int index) const { return index >= 0 && index < HeroCount(); }

void UserHeroSelection::InitHeroReferences() {
    engine::GameObject* repository = engine::GameObject::FindWithTag(REPOSITORY_TAG);
    heroParentGO = repository;
    if (!repository) return;
    userHeroes.clear();
    for (int i = 0; i < repository->transform().childCount(); ++i)
        userHeroes.emplace_back(&repository->transform().GetChild(i)->gameObject());
    // The comparison waits until the hero data exists. Marking it as done only after this test
    // lets a later call make the check, and from then on it is not repeated.
    if (checked_ || !Heroes()) return;
    // The same index addresses a hero's data, model and toggle: counts that differ are a scene fault.
    checked_ = true;
    const int heroes = HeroCount();
    if (static_cast<int>(userHeroes.size()) != heroes)
        engine::Debug::LogError("UserHeroSelection: the hero repository holds " + std::to_string(userHeroes.size()) +
                                " models for " + std::to_string(heroes) + " heroes");
    if (tg && tg->transform().childCount() != heroes)
        engine::Debug::LogError("UserHeroSelection: the toggle group holds " +
                                std::to_string(tg->transform().childCount()) + " toggles for " +
                                std::to_string(heroes) + " heroes");
}

void UserHeroSelection::OnEnable() {
    // Connected only while the screen is enabled. OnBecameActive shows a model and the repository
    // again, which a hidden screen must not do when a hero is unlocked elsewhere.
    heroUnlocked_ = UserHeroController::HeroUnlocked().Connect([this] { OnBecameActive(); });
    OnBecameActive();
}

engine::Event<engine::GameObject&>& UserHeroSelection::HeroChosen() {
    static engine::Event<engine::GameObject&> chosen;
    return chosen;
}

// Starts again from the stored hero, so a locked hero that was only being looked at is dropped. If
// the profile holds 9 and there are 4 heroes, the start hero is shown instead.
void UserHeroSelection::OnBecameActive() {
    selectedHero = Profile::SelectedHero();
    if (!HeroInRange(selectedHero)) {
        const int start = Heroes() ? Heroes()->StartHero() : 0;
        engine::Debug::LogWarning("Stored hero " + std::to_string(selectedHero) + " is not a hero; showing hero " +
                                  std::to_string(start));
        selectedHero = start;
    }
    if (tg) {
        // The toggles may not have joined the group yet (they wake after this screen), so each is set itself.
        tg->SetAllTogglesOff(true);
        const int count = tg->transform().childCount();
        for (int i = 0; i < count; ++i)
            if (auto* toggle = tg->transform().GetChild(i)->gameObject().GetComponent<engine::Toggle>(); toggle && i != selectedHero)
                toggle->SetIsOn(false);
        // Only the upper bound needs a test: selectedHero is in range or came from StartHero,
        // which never returns a negative index. There may still be fewer toggles than heroes.
        if (selectedHero < count)
            if (auto* toggle = tg->transform().GetChild(selectedHero)->gameObject().GetComponent<engine::Toggle>())
                toggle->SetIsOn(true);
    }
    ShowSelectedHero();
    // ShowNotEnoughCash may have left the repository hidden, and the models are its children.
    if (!userHeroes.empty() && userHeroes.front()) SetActive(heroParentGO, true);
    if (auto* canvas = gameObject().GetComponentInParent<engine::Canvas>()) canvas->worldCamera = engine::Camera::main();
}

// The model stays behind otherwise, over whichever screen comes next.
void UserHeroSelection::OnDisable() {
    heroUnlocked_.Disconnect();
    // The index is checked against the models and not the hero count, as the two can differ.
    if (selectedHero >= 0 && selectedHero < static_cast<int>(userHeroes.size()))
        SetActive(userHeroes[static_cast<std::size_t>(selectedHero)], false);
}

// Brings models, buttons, stored choice, bars and price in line with selectedHero, so callers set
// that field first. The models are looked up again when the list is empty or its first reference
// is unset.
void UserHeroSelection::ShowSelectedHero() {
    if (userHeroes.empty() || !userHeroes.front()) InitHeroReferences();
    for (std::size_t i = 0; i < userHeroes.size(); ++i) SetActive(userHeroes[i], static_cast<int>(i) == selectedHero);
    UserHeroController* heroes = Heroes();
    // Without a controller the hero counts as locked: it cannot be selected and nothing is stored.
    const bool unlocked = heroes && heroes->IsUserHeroUnlocked(selectedHero);
    if (selectButton) selectButton->interactable = unlocked;
    SetActive(unlockButton, !unlocked);
    if (unlocked) Profile::SetSelectedHero(selectedHero);
    const UserHeroStats* stats = heroes ? heroes->GetUserStats(selectedHero) : nullptr;
    if (stats) {
        // The first two bars are scaled by their full values: damage 45 fills 0.45 and megSize 30
        // fills 0.75. The fire rate is already a fraction. When the hero has no stats, the bars
        // keep what they showed before.
        if (damage) damage->SetFillAmount(stats->damage / 100.0f);
        if (megSize) megSize->SetFillAmount(stats->megSize / 40.0f);
        if (fireRate) fireRate->SetFillAmount(stats->fireRate);
    }
    const UserHeroMetadata* meta = heroes ? heroes->GetUserUnlockMeta(selectedHero) : nullptr;
    if (priceText) priceText->text = meta ? "$" + std::to_string(meta->primaryUnlockValue) : "";
}

void UserHeroSelection::OnNextHeroClicked() {
    const int count = HeroCount();
    if (count == 0) return;
    // With 4 heroes, 1 goes to 2 and 3 wraps to 0. A negative selection also restarts at 0.
    selectedHero = selectedHero + 1 >= count || selectedHero < 0 ? 0 : selectedHero + 1;
    ShowSelectedHero();
}

void UserHeroSelection::OnPreviousHeroClicked() {
    const int count = HeroCount();
    if (count == 0) return;
    // The mirror of the next step: with 4 heroes, 2 goes to 1 and 0 wraps to 3, and a selection
    // past the end lands on 3 as well.
    selectedHero = selectedHero - 1 < 0 || selectedHero >= count ? count - 1 : selectedHero - 1;
    ShowSelectedHero();
    // Heroes() cannot be null here, because a count other than 0 comes only from a controller.
    if (Heroes()->IsUserHeroUnlocked(selectedHero)) Profile::SetSelectedHero(selectedHero);
}

void UserHeroSelection::OnSelectedHeroClicked(int i) {
    if (!HeroInRange(i)) {
        engine::Debug::LogWarning("Hero toggle " + std::to_string(i) + " has no hero");
        return;
    }
    selectedHero = i;
    ShowSelectedHero();
    // Sent after ShowSelectedHero, so a listener reading the profile finds an open hero already
    // stored; for a locked one it still finds the previous choice. The next and previous steps do
    // not send this event.
    HeroChosen().Invoke(gameObject());
}

void UserHeroSelection::OnHeroUnlockClicked() { TryUnlock(selectedHero); }

// The index comes from the item and need not be the hero on show. An open hero is stored before
// the menu moves on, so the next screen can read it from the profile.
void UserHeroSelection::OnHeroUnlockClicked(int index) {
    UserHeroController* heroes = Heroes();
    if (heroes && heroes->IsUserHeroUnlocked(index)) {
        Profile::SetSelectedHero(index);
        selectedHero = index;
        if (UIManager* ui = UIManager::SharedInstance()) ui->OnUserHeroSelectionNextClicked();
        return;
    }
    TryUnlock(index);
}

void UserHeroSelection::TryUnlock(int index) {
    UserHeroController* heroes = Heroes();
    if (!heroes) return;
    HeroUnlockCriteria failed = HeroUnlockCriteria::Both;
    // On success nothing is left to do here: the controller has stored the unlock, refreshed the
    // listeners and moved the menu on.
    if (heroes->UnlockUserHero(index, failed)) return;
    if (failed == HeroUnlockCriteria::LevelBased) {
        engine::Debug::Log(LEVEL_BASED_LOG);
        return;
    }
    if (failed != HeroUnlockCriteria::VirtualCurrency) return;
    // The record cannot be null: UnlockUserHero reports VirtualCurrency only after it has found
    // it.
    ShowNotEnoughCash(heroes->GetUserUnlockMeta(index)->primaryUnlockValue, heroParentGO);
}

std::string UserHeroSelection::ShortfallText(int price, int cash) {
    // Subtracted in 64 bits, since a large price minus a negative cash value could overflow an
    // int. A price of 500 with 350 cash gives 150; 300 with 500 gives 0.
    const std::int64_t shortfall = std::max<std::int64_t>(0, static_cast<std::int64_t>(price) - cash);
    return "You require further <b>" + std::to_string(shortfall) + "</b> cash to unlock it!";
}

void UserHeroSelection::ShowNotEnoughCash(int price, engine::Ref<engine::GameObject> repository) {
    UIManager* ui = UIManager::SharedInstance();
    // Leaving before the repository is hidden matters, because the popup's buttons are what show
    // it again.
    if (!ui) return;
    SetActive(repository, false);
    ui->ShowPopup(
        NOT_ENOUGH_CASH, ShortfallText(price, Profile::Cash()), "Cancel",
        [repository](engine::GameObject&) { SetActive(repository, true); }, "Watch Video",
        [repository](engine::GameObject&) {
            if (ShowRewardedVideoForCash()) SetActive(repository, true);
        },
        "", nullptr);
}

}  // namespace progression
