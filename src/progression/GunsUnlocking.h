// One per-hero gun item of the hero screen: whether that hero's gun can be
// equipped, and its three stat bars. Its button equips or tries to unlock.
#pragma once

#include "engine/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace progression {

class UserHeroSelection;

class GunsUnlocking : public engine::Behaviour {
public:
    static constexpr const char* EQUIP = "Equip Gun";
    static constexpr const char* UNLOCK = "Unlock";

    /// The hero of this item, set in the scene.
    int index = 0;
    engine::Ref<UserHeroSelection> selection;
    engine::Ref<engine::Image> damage;
    engine::Ref<engine::Image> megsize;
    engine::Ref<engine::Image> fireRate;
    engine::Ref<engine::Text> statusText;
    engine::Ref<engine::Button> button;

    void UpdateStatus();
    void OnEnable() override;
};

}  // namespace progression
