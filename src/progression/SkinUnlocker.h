// One skin item of the gun-skin screen: the skin's price for the chosen hero
// while it is not owned, otherwise whether it is the applied one.
#pragma once

#include "engine/Behaviour.h"
#include "engine/ui/Text.h"

namespace progression {

class SkinUnlocker : public engine::Behaviour {
public:
    static constexpr const char* LOCKED = "Locked";
    static constexpr const char* APPLY = "Apply";
    static constexpr const char* APPLIED = "Applied";

    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Text> statusText;
    /// The skin this item shows, set in the scene.
    int index = 0;

    void SetStatus();
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Event<engine::GameObject&>::Connection statsChanged_;
};

}  // namespace progression
