// Previewing changes only the model's look; the choice changes when the skin
// on preview is owned. A stored choice or a data gap that points past the
// textures or prices reads as no skin, never as a read past the end.
#include "progression/UserGunSkinController.h"

#include "data/Profile.h"
#include "data/ProfileKeys.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Transform.h"
#include "progression/UserHeroController.h"
#include "progression/UserHeroSelection.h"
#include "shell/UIManager.h"

namespace progression {

using data::Profile;
using shell::UIManager;
namespace profile_keys = data::profile_keys;

namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

// The infix between the two numbers keeps the keys apart: hero 1 with skin 12 gives Gun1Skin12,
// hero 11 with skin 2 gives Gun11Skin2. Without it both would end in 112 and share one mark.
std::string UserGunSkinController::OwnershipKey(int hero, int skin) {
    return profile_keys::GUN_SKIN_PREFIX + std::to_string(hero) + profile_keys::GUN_SKIN_INFIX + std::to_string(skin);
}

// Only the 1 a purchase stores marks a skin owned, for the preview as for the items: any other
// stored value would apply a skin for free while its item still reads Locked with its price.
bool UserGunSkinController::IsSkinOwned(int hero, int skin) {
    return engine::PlayerPrefs::GetInt(OwnershipKey(hero, skin), 0) == 1;
}

// Null covers a negative index, one past the list, an empty slot and a menu controller that does
// not exist yet. Callers therefore test the result instead of checking the range themselves.
std::shared_ptr<engine::Texture2D> UserGunSkinController::SkinTexture(int skin) {
    UIManager* ui = UIManager::SharedInstance();
    if (!ui || skin < 0 || skin >= static_cast<int>(ui->gunnTextures.size())) return nullptr;
    return ui->gunnTextures[static_cast<std::size_t>(skin)];
}

// Hero 0 is the one model whose renderers are looked for through its children. For the other
// heroes the list holds at most one entry, and it is empty when the model object itself has no
// renderer.
std::vector<engine::Renderer*> UserGunSkinController::GunRenderers(int hero, engine::GameObject& model) {
    if (hero == 0) return model.GetComponentsInChildren<engine::Renderer>(false);
    std::vector<engine::Renderer*> own;
    if (auto* renderer = model.GetComponent<engine::Renderer>()) own.push_back(renderer);
    return own;
}

// Child order in the repository decides the hero index, so reordering the children moves every gun
// to another hero. When no repository is found, Guns keeps its earlier entries while heroParentGO
// becomes null.
void UserGunSkinController::InitHeroReferences() {
    engine::GameObject* repository = engine::GameObject::FindWithTag(UserHeroSelection::REPOSITORY_TAG);
    heroParentGO = repository;
    if (!repository) return;
    Guns.clear();
    for (int i = 0; i < repository->transform().childCount(); ++i)
        Guns.emplace_back(&repository->transform().GetChild(i)->gameObject());
}

engine::GameObject* UserGunSkinController::Model(int hero) const {
    if (hero < 0 || hero >= static_cast<int>(Guns.size())) return nullptr;
    return Guns[static_cast<std::size_t>(hero)].get();
}

engine::Event<engine::GameObject&>& UserGunSkinController::SkinStatsChanged() {
    static engine::Event<engine::GameObject&> changed;
    return changed;
}

void UserGunSkinController::Awake() {
    // The event is shared by all selection screens, so the sender is compared with this object and
    // choices made on other objects are ignored.
    heroChosen_ = UserHeroSelection::HeroChosen().Connect([this](engine::GameObject& chooser) {
        if (&chooser == &gameObject()) SetSkinStats();
    });
}

void UserGunSkinController::OnEnable() {
    InitHeroReferences();
    const int hero = Profile::SelectedHero();
    engine::GameObject* model = Model(hero);
    if (!model) {
        engine::Debug::LogWarning("Stored hero " + std::to_string(hero) + " has no model; no gun is shown");
        // With -1 stored, OnDisable finds no model and hides nothing.
        shownHero_ = -1;
        SetSkinStats();
        return;
    }
    // The model is activated before any texture is set, because for hero 0 GunRenderers returns
    // active renderers only.
    model->SetActive(true);
    shownHero_ = hero;
    const int skin = Profile::SelectedHeroSkin();
    if (skin == -1) {
        // Nothing chosen: the gun wears no skin, whatever was previewed on an earlier visit.
        for (engine::Renderer* renderer : GunRenderers(hero, *model))
            for (engine::Material& material : renderer->materials) material.SetMainTexture(nullptr);
        // The button still stands for indexx, the skin unlockGunSkin would buy, even though the
        // gun wears none at this point.
        SetActive(UnlockButton, !IsSkinOwned(hero, indexx));
        SetSkinStats();
        return;
    }
    if (!SkinTexture(skin)) {
        engine::Debug::LogWarning("Stored gun skin " + std::to_string(skin) + " is not a skin; none is applied");
        SetSkinStats();
        return;
    }
    AssignTexture(skin);
}

// Hides the model that OnEnable showed, not the hero stored now, since the stored hero can change
// while this screen is open.
void UserGunSkinController::OnDisable() {
    if (engine::GameObject* model = Model(shownHero_)) model->SetActive(false);
    shownHero_ = -1;
}

void UserGunSkinController::AssignTexture(int index) {
    const std::shared_ptr<engine::Texture2D> texture = SkinTexture(index);
    // The texture is checked before indexx changes, so a bad index leaves the preview, the button
    // and the stored choice as they were.
    if (!texture) {
        engine::Debug::LogWarning("Gun skin " + std::to_string(index) + " has no texture");
        return;
    }
    indexx = index;
    const int hero = Profile::SelectedHero();
    if (engine::GameObject* model = Model(hero))
        for (engine::Renderer* renderer : GunRenderers(hero, *model))
            for (engine::Material& material : renderer->materials) material.SetMainTexture(texture);
    if (IsSkinOwned(hero, index)) {
        Profile::SetSelectedHeroSkin(index);
        SetActive(UnlockButton, false);
    } else {
        SetActive(UnlockButton, true);
    }
    // The refresh comes last, so that listeners read the new preview and the new stored choice.
    SetSkinStats();
}

void UserGunSkinController::SetSkinStats() {
    if (!SkinImages) return;
    SkinStatsChanged().Invoke(*SkinImages);
}

void UserGunSkinController::unlockGunSkin() {
    const int hero = Profile::SelectedHero();
    UserHeroController* heroes = UserHeroController::SharedInstance();
    engine::GameObject* model = Model(hero);
    if (!heroes || !model || !heroes->IsUserHeroUnlocked(hero)) {
        engine::Debug::LogWarning("Gun skins are bought for a hero the player has; hero " + std::to_string(hero) +
                                  " is not one");
        return;
    }
    // Owned already: nothing to buy, and nothing is charged twice.
    if (IsSkinOwned(hero, indexx)) return;
    const int price = heroes->SkinPrice(hero, indexx);
    // SkinPrice answers below zero when the data has no price. Stopping here keeps a negative
    // amount from reaching SpendCash.
    if (price < 0 || !SkinTexture(indexx)) return;
    // This comparison must stay ahead of the ownership mark, which is stored before the cash is
    // spent and without looking at what SpendCash returns. Cash equal to the price is enough: 500
    // buys a skin for 500.
    if (Profile::Cash() < price) {
        UserHeroSelection::ShowNotEnoughCash(price, heroParentGO);
        return;
    }
    engine::PlayerPrefs::SetInt(OwnershipKey(hero, indexx), 1);
    Profile::SetSelectedHeroSkin(indexx);
    Profile::SpendCash(price);
    engine::Debug::Log(std::to_string(indexx) + "Transform  : " + model->name());
    SetActive(UnlockButton, false);
    SetSkinStats();
}

}  // namespace progression
