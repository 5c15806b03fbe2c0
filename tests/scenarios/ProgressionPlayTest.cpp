// Progression over whole runs: the mission is fought with the chosen hero's
// gun wearing the chosen skin, and thirty autoplayed missions on a fresh
// profile unlock heroes and buy a skin that a second run still has.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "autoplay/PlaySession.h"
#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Objects.h"
#include "platform/shooter/PlayerController.h"
#include "platform/shooter/PlayerWeapons.h"
#include "platform/shooter/Weapon.h"
#include "shell/UIManager.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"

using engine::PlayerPrefs;
using shell::UIManager;
using content::GameData;

namespace progression_play {
namespace {

constexpr const char* SCREENS = "UIManager/Canvas/";

class MissionLoadout : public testing_support::GameTest {
protected:
    void ChangeData(GameData& data) override {
        data.configuration["isCrossPromoEnabled"] = false;
        data.configuration["isWelcomeRewardEnabled"] = false;
    }
    /// A press, then the wait while an interstitial it brought up covers the game.
    void Press(const std::string& path) {
        ASSERT_TRUE(ClickButton(SCREENS + path)) << path;
        RunFrames(1);
        auto* ads = AdsSDK::AdsManager::SharedInstance();
        for (int i = 0; i < 600 && ads && ads->IsShowingAd(); ++i) RunFrames(6);
    }
};

TEST_F(MissionLoadout, TheMissionIsFoughtWithTheChosenHerosGunWearingTheChosenSkin) {
    testing_support::TraceCapture trace;
    PlayerPrefs::SetInt("Tutorial", 0);
    PlayerPrefs::SetInt("_isHeroUnlocked2", 1);
    PlayerPrefs::SetInt("Gun2Skin4", 1);
    PlayerPrefs::SetInt("_selectedUserHero", 2);
    ASSERT_TRUE(RunUntilScene(content::MENU_SCENE, 8.0));
    RunFrames(1);
    Press("MainMenu/PlayButton");
    Press("GunSkinStore/SkinImages/Skin4");
    ASSERT_EQ(PlayerPrefs::GetInt("_selectedUserHeroSkin"), 4);
    Press("GunSkinStore/NextButton");
    Press("LevelsMenu/Grid/1");
    ASSERT_TRUE(RunUntilScene(content::MISSION_SCENE, 2.0));
    RunFrames(3);

    auto* player = engine::FindObjectOfType<platform::shooter::PlayerController>();
    ASSERT_NE(player, nullptr);
    auto* weapons = player->GetComponent<platform::shooter::PlayerWeapons>();
    ASSERT_NE(weapons, nullptr);
    // Hero 2 fights with the weapon its entry names, wherever that stands in the order.
    const int slot = data_.KitSettings().SlotOf(data_.heroes.at(2).stats.weapon);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(weapons->currentWeapon(), slot);
    auto* gun = weapons->CurrentWeapon();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->settings.name, data_.heroes.at(2).stats.weapon);
    const auto skin = UIManager::SharedInstance()->gunnTextures.at(4);
    EXPECT_EQ(gun->GetComponent<engine::Renderer>()->material().mainTexture(), skin);

    const auto loadouts = trace.OfKind("loadout");
    ASSERT_EQ(loadouts.size(), 1u);
    EXPECT_EQ(loadouts[0]["hero"], 2);
    EXPECT_EQ(loadouts[0]["weapon"], slot);
    EXPECT_EQ(loadouts[0]["skin"], 4);
}

class ProgressionRun : public ::testing::Test {
protected:
    ProgressionRun() { engine::Debug::SetStderrEnabled(false); }
    autoplay::PlaySummary Play(int missions) {
        autoplay::PlayOptions options;
        options.missions = missions;
        options.seed = 3;
        options.dataDir = dataDir.Path();
        return autoplay::RunPlaySession(options);
    }
    testing_support::TempDir dataDir;
};

// Two unlocks: the level hero opens at level 6, the first cash hero at 15000, which a
// steady player has earned by some thirty-five missions (skins bought on the way).
TEST_F(ProgressionRun, SixtyMissionsUnlockTwoHeroesAndASkinThatASecondRunKeeps) {
    const autoplay::PlaySummary first = Play(60);
    ASSERT_TRUE(first.error.empty()) << first.error;
    EXPECT_EQ(first.missionsWon + first.missionsLost, 60);
    EXPECT_GE(first.heroesUnlocked, 2);
    EXPECT_GE(first.skinsOwned, 1);
    // Earn cash, free coins, the grenade item and the cash popup's "Watch Video" each ask for a video once.
    EXPECT_GE(first.ads.rewardedRequests, 4);
    EXPECT_NE(first.Text().find("heroes unlocked: " + std::to_string(first.heroesUnlocked)), std::string::npos);
    EXPECT_NE(first.Text().find("gun skins owned: " + std::to_string(first.skinsOwned)), std::string::npos);

    // One mission is enough to show the second run starts from what the first one owned.
    const autoplay::PlaySummary second = Play(1);
    ASSERT_TRUE(second.error.empty()) << second.error;
    EXPECT_GE(second.heroesUnlocked, first.heroesUnlocked);
    EXPECT_GE(second.skinsOwned, first.skinsOwned);
    EXPECT_EQ(second.cashBefore, first.cashAfter);
}

}  // namespace
}  // namespace progression_play
