/*
 * Each frame Update reads the player's health and ammunition and the profile's grenades and
 * medkits, and passes them to the HUD labels and bars. Show keeps the last values and text for
 * each label, so a string is built only when something changed. Until a player is found, Update
 * does nothing but search for one. Besides displaying, it also copies the profile's grenade count
 * into the player's weapons.
 */
#include "mission/PlayerStats.h"
#include "data/Profile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/Behaviour.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Objects.h"
#include "platform/shooter/PlayerWeapons.h"
#include "platform/shooter/ShooterSettings.h"
#include "data/ProfileKeys.h"

namespace mission {

using engine::PlayerPrefs;
using data::Profile;

// Writes the shortest text that reads back as the same float: 100 gives "100" and 99.5 gives
// "99.5".
std::string PlayerStats::FloatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The values serve as the key for the remembered text, and make runs only on a mismatch. An empty
// remembered text forces the first write, and a label changed from elsewhere is written again.
template <class Make>
void PlayerStats::Show(engine::Text* label, std::string& shown, const std::array<double, 2>& values,
                       std::array<double, 2>& shownValues, Make make) {
    if (!label) return;
    // Same bits and the label still holds what was written: nothing to remake.
    if (!shown.empty() && std::memcmp(values.data(), shownValues.data(), sizeof values) == 0 && label->text == shown)
        return;
    shown = make();
    shownValues = values;
    label->text = shown;
}

void PlayerStats::Update() {
    if (!player) {
        player = engine::FindObjectOfType<platform::shooter::PlayerController>();
        return;
    }
    const float hitPoints = player->hitPoints;
    const float maximum = player->maximumHitPoints;
    // Truncated toward zero as the label drops the fraction; far outside int it reads as the bound.
    const double shown = std::trunc(static_cast<double>(hitPoints));
    const long long whole = std::isfinite(shown) ? static_cast<long long>(std::clamp(shown, -1e15, 1e15)) : 0;
    // Hit points of 74.9 out of 100 read "74 / 100"; the key keeps the fraction, while the maximum
    // is printed in full.
    Show(healthText.get(), healthShown_, {static_cast<double>(hitPoints), static_cast<double>(maximum)}, healthValues_,
         [&] { return std::to_string(whole) + " / " + FloatText(maximum); });
    // A maximum of zero or less gives an empty bar instead of a division by zero.
    if (healthBar) healthBar->SetFillAmount(maximum > 0 ? hitPoints / maximum : 0.0f);

    platform::shooter::PlayerWeapons* weapons = player->Weapons();
    const int loaded = weapons ? weapons->LoadedRounds() : 0;
    const int clip = weapons ? weapons->ClipSize() : 0;
    Show(ammoText.get(), ammoShown_, {static_cast<double>(loaded), static_cast<double>(clip)}, ammoValues_,
         [&] { return std::to_string(loaded) + " / " + std::to_string(clip); });
    // With no weapons or no clip the divisor becomes 1, so 0 rounds give an empty bar.
    if (ammoBar) ammoBar->SetFillAmount(static_cast<float>(loaded) / static_cast<float>(std::max(clip, 1)));

    const int grenades = Profile::Grenades();
    // The profile's count overwrites the thrown slot every frame, so a change made only to the
    // slot lasts until the next Update.
    if (weapons) weapons->SetAmmo(weapons->ThrownSlot(), grenades);
    // Show compares pairs, so a single count is padded with a constant zero.
    Show(grenadeCountText.get(), grenadesShown_, {static_cast<double>(grenades), 0.0}, grenadesValues_,
         [&] { return std::to_string(grenades); });
    const int medkits = Profile::Medkits();
    Show(healCountertext.get(), medkitsShown_, {static_cast<double>(medkits), 0.0}, medkitsValues_,
         [&] { return std::to_string(medkits); });
}

}  // namespace mission
