// The menu scene reached through the splash with heroes and skins made for
// the tests, rewarded videos that are always (or never) ready, and helpers
// to press, read and wait as a player would.
#pragma once

#include <string>

#include "ads/AdsManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "engine/scene/Transform.h"
#include "progression/UserHeroController.h"
#include "shell/UIManager.h"
#include "support/GameFixture.h"
#include "support/TraceCapture.h"

namespace progression_tests {

inline constexpr const char* SCREENS = "UIManager/Canvas/";
inline constexpr const char* HEROES = "UIManager/Canvas/UserHeroSelectionMenu/";
inline constexpr const char* SKINS = "UIManager/Canvas/GunSkinStore/";

/// Hero 0 open; hero 1 locked but carrying criterion 1 (open); hero 2 for 5000 cash;
/// hero 3 once level 10 is unlocked; hero 4 for 5000 cash (Both). Skin 1 costs 2000 for everyone.
inline std::vector<content::HeroData> TestHeroes() {
    const std::vector<int> prices{1000, 2000, 1500, 500, 800, 900};
    return {
        {"Ranger", {"AssaultRifle", 0, 0, 0, prices}, {}, {false, progression::HeroUnlockCriteria::VirtualCurrency, 0}},
        {"Scout", {"Shotgun", 0, 0, 0, prices}, {}, {true, static_cast<progression::HeroUnlockCriteria>(1), 0}},
        {"Ghost", {"SubmachineGun", 0, 0, 0, prices}, {}, {true, progression::HeroUnlockCriteria::VirtualCurrency, 5000}},
        {"Marksman", {"SniperRifle", 0, 0, 0, prices}, {}, {true, progression::HeroUnlockCriteria::LevelBased, 10}},
        {"Tank", {"MachineGun", 0, 0, 0, prices}, {}, {true, progression::HeroUnlockCriteria::Both, 5000}},
    };
}

class ProgressionTest : public testing_support::GameTest {
protected:
    /// "always" or "never": whether a rewarded video is ready (and then watched).
    virtual const char* VideoFill() const { return "always"; }
    virtual void ChangeTestData(content::GameData& data) {}

    void ChangeData(content::GameData& data) override {
        data.configuration["isCrossPromoEnabled"] = false;
        data.configuration["isWelcomeRewardEnabled"] = false;
        for (const char* network : {"admob", "unityads", "applovin"}) {
            auto& simulation = data.document["simulation"][network];
            simulation["fill"] = VideoFill();
            simulation["ending"] = "watched";
            simulation["loadDelay"] = 0.5;
            simulation["closeAfter"] = 1;
        }
        data.heroes = TestHeroes();
        ChangeTestData(data);
    }

    void SetUp() override {
        GameTest::SetUp();
        engine::PlayerPrefs::SetInt("Tutorial", 0);
        ASSERT_TRUE(RunUntilScene(content::MENU_SCENE, 8.0));
        RunSeconds(1.0);  // the networks have their videos loaded by now
        ui = shell::UIManager::SharedInstance();
        heroes = progression::UserHeroController::SharedInstance();
        ads = AdsSDK::AdsManager::SharedInstance();
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(heroes, nullptr);
        ASSERT_NE(ads, nullptr);
        repository = engine::GameObject::FindWithTag("UserHeroesRepo");
        ASSERT_NE(repository.get(), nullptr);
    }

    /// A press, then the wait a player has while an ad it brought up covers the game.
    void Press(const std::string& path) {
        ASSERT_TRUE(ClickButton(path)) << path;
        RunFrames(1);
        FinishVideo();
    }
    static bool Shown(const std::string& path) { return engine::GameObject::Find(path) != nullptr; }
    static std::string Label(const std::string& path) {
        auto* object = engine::GameObject::Find(path);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<no label at " + path + ">";
    }
    /// Runs until no ad covers the screen.
    void FinishVideo() {
        for (int i = 0; i < 600 && ads->IsShowingAd(); ++i) RunFrames(6);
        RunFrames(2);
    }
    void OpenHeroScreen() { Press(std::string(SCREENS) + "MainMenu/HeroesButton"); }
    /// The main menu's play button: straight to the gun-skin screen.
    void OpenSkinScreen() { Press(std::string(SCREENS) + "MainMenu/PlayButton"); }
    engine::GameObject& Model(int hero) const { return repository->transform().GetChild(hero)->gameObject(); }

    shell::UIManager* ui = nullptr;
    progression::UserHeroController* heroes = nullptr;
    AdsSDK::AdsManager* ads = nullptr;
    engine::Ref<engine::GameObject> repository;
};

}  // namespace progression_tests
