// The game's side of the shooter kit's hooks, on a kit and player built the
// way the mission scene builds them.
#include <gtest/gtest.h>

#include "data/Profile.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/World.h"
#include "mission/ShooterKitBinding.h"
#include "platform/shooter/Builders.h"
#include "platform/shooter/PlayerController.h"
#include "platform/shooter/PlayerWeapons.h"
#include "platform/shooter/ShooterKit.h"
#include "platform/shooter/Weapon.h"
#include "support/EngineFixture.h"

using platform::shooter::PlayerWeapons;
using data::Profile;
using mission::BindShooterKit;

namespace {

class ShooterKitBindingTest : public testing_support::EngineTest {
protected:
    void BuildMission() {
        Build([this] {
            BindShooterKit(engine::GameObject::Create("ShooterKit").AddComponent<platform::shooter::ShooterKit>(),
                           platform::shooter::ShooterSettings{});
            auto& player = platform::shooter::BuildPlayer(platform::shooter::ShooterSettings{}, {0, 0, 0});
            weapons = player.GetComponent<platform::shooter::PlayerController>()->Weapons();
        });
    }
    /// The Grenade touch button, held for one frame.
    void ThrowGrenade() {
        engine().input().SetButton(PlayerWeapons::GRENADE_BUTTON, true);
        RunFrames(1);
        engine().input().SetButton(PlayerWeapons::GRENADE_BUTTON, false);
    }
    int Stock() const { return weapons->WeaponAt(weapons->ThrownSlot())->ammo; }

    PlayerWeapons* weapons = nullptr;
};

TEST_F(ShooterKitBindingTest, NoGrenadeLeavesTheHandWhileNoneIsStored) {
    engine::PlayerPrefs::SetInt("Grenades", 0);
    BuildMission();
    EXPECT_EQ(Stock(), 0) << "the kit's own stock must never show, not even before the first frame";
    ThrowGrenade();  // the mission's first frame
    EXPECT_EQ(engine::GameObject::Find("Grenade"), nullptr);
    EXPECT_EQ(Profile::Grenades(), 0);

    RunFrames(30);
    weapons->GiveAllWeapons();  // what the rig does a little after the start
    EXPECT_EQ(Stock(), 0);
    ThrowGrenade();
    EXPECT_EQ(engine::GameObject::Find("Grenade"), nullptr);
    EXPECT_EQ(Profile::Grenades(), 0);
}

TEST_F(ShooterKitBindingTest, AThrowTakesOneFromTheStoreAndAStoreChangeCountsAtOnce) {
    engine::PlayerPrefs::SetInt("Grenades", 1);
    BuildMission();
    RunFrames(1);
    Profile::AddGrenades(1);  // a pickup: the next throw sees two
    ThrowGrenade();
    EXPECT_NE(engine::GameObject::Find("Grenade"), nullptr);
    EXPECT_EQ(Profile::Grenades(), 1);
    RunSeconds(5);
    ThrowGrenade();
    EXPECT_EQ(Profile::Grenades(), 0);
    RunSeconds(5);
    ThrowGrenade();
    EXPECT_EQ(Profile::Grenades(), 0) << "never below nothing";
}

}  // namespace
