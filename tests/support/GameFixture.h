// A whole game on the virtual clock: the engine of EngineTest with the
// game's scenes registered from the shipped game data, started at the splash.
#pragma once

#include <string>
#include <string_view>

#include "content/GameData.h"
#include "content/Scenes.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

namespace testing_support {

class GameTest : public EngineTest {
protected:
    /// Changes the shipped game data before the scenes are registered.
    virtual void ChangeData(content::GameData& data) {}
    /// Whether SetUp loads the splash scene (tests of one scene build their own start).
    virtual bool StartAtSplash() const { return true; }

    void SetUp() override {
        EngineTest::SetUp();
        // No network unless a test scripts an answer: an unscripted request fails, as an
        // offline phone's would, in the frame after it starts.
        web().SetUnscripted(engine::FakeTransport::Unscripted::Fail);
        web().SetAutoComplete(true);
        data_ = content::GameData::FromDocument(engine().gameDocument());
        ChangeData(data_);
        content::RegisterGameScenes(engine(), data_);
        if (StartAtSplash()) engine().LoadFirstScene(content::SPLASH_SCENE);
    }

    int ActiveScene() const { return engine::SceneManager::ActiveSceneIndex(); }
    /// Runs until the scene is active; false when maxSeconds of unscaled time pass first.
    bool RunUntilScene(int index, double maxSeconds = 30.0) {
        const double until = engine::Time::realtimeSinceStartup() + maxSeconds;
        while (ActiveScene() != index) {
            if (engine::Time::realtimeSinceStartup() >= until) return false;
            RunFrames(1);
        }
        return true;
    }

    /// Waits, as a player would, while a full-screen ad covers the game (at most maxSeconds).
    void WaitOutAd(double maxSeconds = 10.0) {
        const double until = engine::Time::realtimeSinceStartup() + maxSeconds;
        while (engine().input().IsCovered() && engine::Time::realtimeSinceStartup() < until) RunFrames(1);
    }
    /// Presses the button at path once no ad covers the game, then runs a frame.
    bool Tap(std::string_view path) {
        WaitOutAd();
        const bool pressed = ClickButton(path);
        RunFrames(1);
        return pressed;
    }
    /// On a first start's main menu: the welcome gift claimed and the privacy question answered.
    bool AnswerFirstStartDialogs() {
        return Tap("UIManager/Canvas/WelcomeDialog/ClaimButton") && Tap("UIManager/Canvas/PrivacyPolicyDialog/YesButton");
    }
    /// From the main menu through the gun skins and the level grid into the mission scene,
    /// its first frames run.
    bool PlayFromMainMenu(int level = 1) {
        if (!Tap("UIManager/Canvas/MainMenu/PlayButton") || !Tap("UIManager/Canvas/GunSkinStore/NextButton") ||
            !Tap("UIManager/Canvas/LevelsMenu/Grid/" + std::to_string(level)))
            return false;
        if (!RunUntilScene(content::MISSION_SCENE, 2.0)) return false;
        RunFrames(2);
        return true;
    }

    content::GameData data_;
};

}  // namespace testing_support
