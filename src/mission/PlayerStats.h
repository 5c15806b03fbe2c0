// The mission HUD: health, ammunition, grenades and medkits, every frame.
// It also keeps the grenade weapon's stock equal to the stored grenade count.
#pragma once

#include <array>
#include <cstring>
#include <string>

#include "engine/Behaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/shooter/PlayerController.h"

namespace mission {

class PlayerStats : public engine::Behaviour {
public:
    engine::Ref<platform::shooter::PlayerController> player;
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::Text> ammoText;
    engine::Ref<engine::Text> healthText;
    engine::Ref<engine::Text> enemiesKilledText;
    engine::Ref<engine::Text> grenadeCountText;
    engine::Ref<engine::Text> healCountertext;
    engine::Ref<engine::Image> healthBar;
    engine::Ref<engine::Image> ammoBar;
    engine::Ref<engine::Image> enemiesKilledBar;

    void Update() override;

    /// A float as the HUD writes a maximum: the shortest text that reads back as the same number.
    static std::string FloatText(float value);

private:
    /// Writes the label from the values it shows, remade only when they changed since the last write.
    template <class Make>
    void Show(engine::Text* label, std::string& shown, const std::array<double, 2>& values,
              std::array<double, 2>& shownValues, Make make);

    std::string healthShown_;
    std::array<double, 2> healthValues_{};
    std::string ammoShown_;
    std::array<double, 2> ammoValues_{};
    std::string grenadesShown_;
    std::array<double, 2> grenadesValues_{};
    std::string medkitsShown_;
    std::array<double, 2> medkitsValues_{};
};

}  // namespace mission
