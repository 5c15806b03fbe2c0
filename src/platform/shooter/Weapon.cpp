// The skin is put on when the weapon first starts, which for all but the
// first gun is when the player first selects it.
#include "platform/shooter/Weapon.h"

#include <algorithm>
#include <string>

#include "engine/Behaviour.h"
#include "engine/render/Renderer.h"
#include "platform/shooter/ShooterKit.h"

namespace platform::shooter {

void Weapon::Configure(const WeaponSettings& weaponSettings) {
    settings = weaponSettings;
    // Refill reads the stored settings, so they have to be assigned first.
    Refill();
}

void Weapon::Refill() {
    // With the default settings this loads 30 rounds and leaves 120 carried outside the clip.
    loadedRounds = settings.thrown() ? 0 : settings.clipSize;
    ammo = settings.maxAmmo;
    // Comes after the maxAmmo assignment so that the game's count replaces it; without a
    // grenadeStock hook, maxAmmo stands.
    if (settings.thrown()) FollowStock();
}

void Weapon::FollowStock() {
    const GameHooks& hooks = ShooterKit::Hooks();
    // A negative count from the game becomes 0.
    if (settings.thrown() && hooks.grenadeStock) ammo = std::max(0, hooks.grenadeStock());
}

void Weapon::Start() {
    const GameHooks& hooks = ShooterKit::Hooks();
    const int skin = hooks.selectedSkin ? hooks.selectedSkin() : -1;
    // -1 means no skin, whether the hook returned it or is not set; the materials stay as they are
    // and nothing is logged.
    if (skin == -1) return;
    std::shared_ptr<engine::Texture2D> texture = hooks.skinTexture ? hooks.skinTexture(skin) : nullptr;
    if (!texture) {
        engine::Debug::LogWarning("Gun skin " + std::to_string(skin) + " has no texture; " + gameObject().name() +
                                  " keeps its own");
        return;
    }
    for (engine::Renderer* renderer : gameObject().GetComponentsInChildren<engine::Renderer>(true))
        for (engine::Material& material : renderer->materials) material.SetMainTexture(texture);
}

}  // namespace platform::shooter
