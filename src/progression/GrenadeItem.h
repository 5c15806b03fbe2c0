// The store's grenade item: shows the stock and adds three grenades for a
// watched video, whatever reward the video carries.
#pragma once

#include "engine/Behaviour.h"
#include "engine/ui/Text.h"

namespace progression {

class GrenadeItem : public engine::Behaviour {
public:
    static constexpr int GRENADES_PER_VIDEO = 3;

    engine::Ref<engine::Text> grenadeCount;

    void BuyGrenades();
    void OnEnable() override { ShowCount(); }

private:
    void ShowCount();
};

}  // namespace progression
