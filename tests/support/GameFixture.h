// A whole game on the virtual clock: the engine of EngineTest with the
// game's scenes registered from the shipped game data, started at the splash.
#pragma once

#include "content/GameData.h"
#include "content/Scenes.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

namespace testing_support {

class GameTest : public EngineTest {
protected:
    /// Changes the shipped game data before the scenes are registered.
    virtual void ChangeData(GameData& data) {}
    /// Whether SetUp loads the splash scene (tests of one scene build their own start).
    virtual bool StartAtSplash() const { return true; }

    void SetUp() override {
        EngineTest::SetUp();
        data_ = GameData::Load(OUTPOST_SOURCE_DIR "/assets");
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

    GameData data_;
};

}  // namespace testing_support
