// The gun-skin screen: the chosen hero's model with the skin on preview, the
// skin items with their price or state, and the buy button for the skin on
// preview. One skin choice serves every hero; ownership is per hero.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/image/Texture2D.h"
#include "engine/render/Renderer.h"

namespace progression {

class UserGunSkinController : public engine::Behaviour {
public:
    /// Container of the skin items: every SkinUnlocker below it is one.
    engine::Ref<engine::GameObject> SkinImages;
    /// The hero models, by hero index, from the hero repository.
    std::vector<engine::Ref<engine::GameObject>> Guns;
    /// Shown only while the skin on preview is not owned.
    engine::Ref<engine::GameObject> UnlockButton;
    engine::Ref<engine::GameObject> heroParentGO;
    /// The skin on preview.
    int indexx = 0;

    /// Previews the skin and, if owned, chooses it.
    void AssignTexture(int index);
    /// Buys the skin on preview.
    void unlockGunSkin();
    void SetSkinStats();
    void InitHeroReferences();

    /// "Gun" + hero + "Skin" + skin, the key that marks the skin owned.
    static std::string OwnershipKey(int hero, int skin);
    static bool IsSkinOwned(int hero, int skin);
    /// The gun-skin textures of the menu controller; null when the index has none.
    static std::shared_ptr<engine::Texture2D> SkinTexture(int skin);
    /// The renderers a skin goes onto: every active one of hero 0's model, the model's own for the others.
    static std::vector<engine::Renderer*> GunRenderers(int hero, engine::GameObject& model);

    /// Heard with the skin items' container whenever their prices and states may have changed
    /// (each item under it refreshes).
    static engine::Event<engine::GameObject&>& SkinStatsChanged();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::GameObject* Model(int hero) const;
    int shownHero_ = -1;
    engine::Event<engine::GameObject&>::Connection heroChosen_;
};

}  // namespace progression
