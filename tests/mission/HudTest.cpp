// The mission HUD and the small scene components around the shooter kit.
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Transform.h"
#include "mission/EdgeClimbTriggerActivate.h"
#include "mission/GiveWeapons.h"
#include "mission/PlayerStats.h"
#include "platform/shooter/Builders.h"
#include "platform/shooter/PlayerWeapons.h"
#include "platform/shooter/Weapon.h"
#include "support/EngineFixture.h"

using engine::PlayerPrefs;
using platform::shooter::PlayerController;
using platform::shooter::PlayerWeapons;
using mission::EdgeClimbTriggerActivate;
using mission::GiveWeapons;
using mission::PlayerStats;

namespace {

// Checks how the HUD component turns player, weapon and stored values into texts and bars, and how
// two small scene components behave. The fixture builds a player and a hand-wired HUD. The HUD
// tests change a source value, run one frame and read the widgets, since the display is refreshed
// by frames and not by the assignment. The weapon and climb trigger tests use the same fixture but
// leave the widgets alone.
class Hud : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& playerObject = platform::shooter::BuildPlayer(platform::shooter::ShooterSettings{}, {0, 0, 0});
        player = playerObject.GetComponent<PlayerController>();
        auto& hudObject = Make("HUD");
        hud = &hudObject.AddComponent<PlayerStats>();
        auto label = [&](const char* name) { return &Make(name, &hudObject).AddComponent<engine::Text>(); };
        hud->healthText = label("Health");
        hud->ammoText = label("Ammo");
        hud->grenadeCountText = label("Grenades");
        hud->healCountertext = label("Heals");
        hud->healthBar = &Make("HealthBar", &hudObject).AddComponent<engine::Image>();
        hud->ammoBar = &Make("AmmoBar", &hudObject).AddComponent<engine::Image>();
        RunFrames(2);  // the first frame only finds the player
    }
    PlayerWeapons& Weapons() { return *player->Weapons(); }

    PlayerController* player = nullptr;
    PlayerStats* hud = nullptr;
};

TEST_F(Hud, HealthAndAmmunitionLinesAndBars) {
    // The fraction tells the two outputs apart: the text drops it and shows 73, while the bar
    // keeps it as 73.6 / 100 = 0.736.
    player->hitPoints = 73.6f;
    auto* weapon = Weapons().CurrentWeapon();
    ASSERT_NE(weapon, nullptr);
    weapon->settings.clipSize = 30;
    weapon->loadedRounds = 15;
    RunFrames(1);
    EXPECT_EQ(hud->healthText->text, "73 / 100");
    EXPECT_FLOAT_EQ(hud->healthBar->fillAmount(), 0.736f);
    EXPECT_EQ(hud->ammoText->text, "15 / 30");
    EXPECT_FLOAT_EQ(hud->ammoBar->fillAmount(), 0.5f);

    // The text still shows the real clip size of 0; just the bar's divisor is replaced, giving 0 /
    // 1 = 0.
    weapon->settings.clipSize = 0;
    weapon->loadedRounds = 0;
    RunFrames(1);
    EXPECT_EQ(hud->ammoText->text, "0 / 0");
    EXPECT_FLOAT_EQ(hud->ammoBar->fillAmount(), 0.0f) << "a clip of 0 counts as 1, not a division by zero";
}

TEST_F(Hud, TheGrenadeWeaponFollowsTheStoredCount) {
    PlayerPrefs::SetInt("Grenades", 0);
    RunFrames(1);
    EXPECT_EQ(Weapons().WeaponAt(Weapons().ThrownSlot())->ammo, 0);
    EXPECT_EQ(hud->grenadeCountText->text, "0");
    PlayerPrefs::SetInt("Grenades", 1);
    RunFrames(1);
    EXPECT_EQ(Weapons().WeaponAt(Weapons().ThrownSlot())->ammo, 1);
    EXPECT_EQ(hud->grenadeCountText->text, "1");
    // This test stores no medkit count, so the 3 comes from the fallback.
    EXPECT_EQ(hud->healCountertext->text, "3") << "the default medkit count";
}

TEST_F(Hud, EveryWeaponArrivesThreeSecondsAfterTheStart) {
    auto& root = Make("PlayerRoot");
    player->transform().SetParent(&root.transform());
    root.AddComponent<GiveWeapons>();
    auto owned = [&] {
        int count = 0;
        // An empty slot adds 0, so the final comparison with the size of weaponOrder also requires
        // that no slot is null.
        for (auto& weapon : Weapons().weaponOrder) count += weapon && weapon->have;
        return count;
    };
    const int before = owned();
    // The two runs bracket the three seconds, ending at 2.9 and then 3.1, which leaves a tenth of
    // a second either way for frame rounding.
    RunSeconds(2.9);
    EXPECT_EQ(owned(), before);
    RunSeconds(0.2);
    EXPECT_EQ(owned(), static_cast<int>(Weapons().weaponOrder.size()));
}

TEST_F(Hud, AClimbTriggerSwitchesItsTargetOnForGood) {
    auto& guarded = Make("Ledge").AddComponent<engine::BoxCollider>();
    guarded.SetEnabled(false);
    auto& trigger = Make("ClimbTrigger").AddComponent<EdgeClimbTriggerActivate>();
    trigger.triggerToActivate = &guarded;
    trigger.OnTriggerEnter(guarded);
    EXPECT_TRUE(guarded.enabled());
    // A second entry must leave the collider enabled; a trigger that toggled would switch it off
    // here.
    trigger.OnTriggerEnter(guarded);
    EXPECT_TRUE(guarded.enabled());
}

}  // namespace
