/*
 * Assigns a lambda to each kit hook used here, so that the kit's events and questions reach the
 * game's profile, controllers and UI. The shared controllers are looked up when a hook runs, not
 * when it is bound, so a hook works with whatever instance exists at that moment. A null instance
 * turns into a no-op, a false answer or a fallback value. The firing and enemy-look hooks meet in
 * one flag, SouldShoot, on the gameplay controller.
 */
#include "mission/ShooterKitBinding.h"
#include "data/Profile.h"

#include "engine/prefs/PlayerPrefs.h"
#include "mission/GamePlayController.h"
#include "platform/shooter/ShooterKit.h"
#include "platform/shooter/ShooterSettings.h"
#include "data/ProfileKeys.h"
#include "engine/core/Trace.h"
#include "progression/UserGunSkinController.h"
#include "progression/UserHeroController.h"
#include "shell/UIManager.h"

namespace mission {

using engine::PlayerPrefs;
using data::Profile;
using shell::UIManager;
using progression::UserGunSkinController;
using progression::UserHeroController;

// The weapon hook keeps its own copy of settings, so the caller's object may go away after this
// call.
void BindShooterKit(platform::shooter::ShooterKit& kit, const platform::shooter::ShooterSettings& settings) {
    auto& hooks = kit.hooks;
    hooks.pausePressed = [] {
        if (UIManager* ui = UIManager::SharedInstance()) ui->OnPauseGameClicked();
    };
    hooks.takeHeal = [] {
        return Profile::UseMedkit();
    };
    hooks.isTutorial = [] {
        GamePlayController* controller = GamePlayController::SharedInstance();
        return controller && controller->isTutorial;
    };
    hooks.deathFadeFinished = [] {
        if (GamePlayController* controller = GamePlayController::SharedInstance()) controller->OnGameLose();
    };
    // Asked once, as the player's weapons start: the weapon of the hero the mission is fought with.
    hooks.heroWeapon = [settings] {
        // Without a hero controller the stats stay null and the weapon name empty; the profile's
        // hero number then serves only the trace.
        UserHeroController* heroes = UserHeroController::SharedInstance();
        const int hero = heroes ? heroes->HeroToFightWith() : Profile::SelectedHero();
        const progression::UserHeroStats* stats = heroes ? heroes->GetUserStats(hero) : nullptr;
        const std::string weapon = stats ? stats->weapon : std::string();
        // No hero to ask (a mission scene on its own): the kit's start weapon.
        const int slot = weapon.empty() ? settings.startWeapon : settings.SlotOf(weapon);
        // Slot and skin feed only the trace. A selected skin without a texture is reported as -1,
        // the same as no skin.
        const int skin = Profile::SelectedHeroSkin();
        const bool worn = skin != -1 && UserGunSkinController::SkinTexture(skin) != nullptr;
        engine::Trace::Emit("loadout", {{"hero", hero}, {"weapon", slot}, {"skin", worn ? skin : -1}});
        return weapon;
    };
    hooks.selectedSkin = [] {
        UIManager* ui = UIManager::SharedInstance();
        return ui ? ui->CurrentSelectedHeroSkin() : Profile::SelectedHeroSkin();
    };
    // With four textures, skins 0 to 3 are looked up, while -1, 4 or a missing UI gives null.
    hooks.skinTexture = [](int skin) -> std::shared_ptr<engine::Texture2D> {
        UIManager* ui = UIManager::SharedInstance();
        // A stored skin index from another build may point past the textures: no skin, not a crash.
        if (!ui || skin < 0 || static_cast<std::size_t>(skin) >= ui->gunnTextures.size()) return nullptr;
        return ui->gunnTextures[static_cast<std::size_t>(skin)];
    };
    hooks.weaponFired = [] {
        if (GamePlayController* controller = GamePlayController::SharedInstance()) controller->SouldShoot = true;
    };
    // Reads the flag that weaponFired sets; with no controller the answer is false.
    hooks.mayEnemiesLook = [] {
        GamePlayController* controller = GamePlayController::SharedInstance();
        return controller && controller->SouldShoot;
    };
    hooks.bodyRemoved = [] {
        if (GamePlayController* controller = GamePlayController::SharedInstance()) controller->EnemyKilled();
    };
    hooks.grenadeThrown = [] {
        Profile::UseGrenade();
    };
    hooks.grenadeStock = [] { return Profile::Grenades(); };
}

}  // namespace mission
