// The menu controller as the menu scene builds it: one for the run, and the
// copy each later menu load brings goes without a trace of its own.
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Objects.h"
#include "shell/UIManager.h"
#include "support/GameFixture.h"
#include "support/TraceCapture.h"

using shell::UIManager;
using content::GameData;

namespace {

class UIManagerScene : public testing_support::GameTest {
protected:
    void ChangeData(GameData& data) override { data.configuration["isCrossPromoEnabled"] = false; }
};

TEST_F(UIManagerScene, ALaterMenuLoadsCopyGoesBeforeItTouchesAnyScreen) {
    engine::PlayerPrefs::SetInt("Tutorial", 0);
    ASSERT_TRUE(RunUntilScene(content::MENU_SCENE, 6.0));
    RunFrames(1);
    UIManager* kept = UIManager::SharedInstance();
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(AnswerFirstStartDialogs());
    ASSERT_TRUE(PlayFromMainMenu());

    testing_support::TraceCapture trace;
    kept->OnPauseGameClicked();
    ASSERT_TRUE(Tap("UIManager/Canvas/GamePausedMenu/MainMenuButton"));
    ASSERT_TRUE(RunUntilScene(content::MENU_SCENE, 2.0));
    RunFrames(2);

    EXPECT_EQ(UIManager::SharedInstance(), kept);
    EXPECT_EQ(engine::FindObjectsOfType<UIManager>().size(), 1u);
    // The frame that builds the menu scene again may change no screen: every one is the kept controller's.
    std::vector<std::string> touched;
    std::uint64_t loadFrame = 0;
    for (const auto& line : trace.OfKind("scene"))
        if (line["index"] == content::MENU_SCENE && line["phase"] == "loaded") loadFrame = line["frame"];
    ASSERT_GT(loadFrame, 0u);
    for (const auto& line : trace.OfKind("active"))
        if (line["frame"] == loadFrame) touched.push_back(line["object"].get<std::string>() + " " + line["active"].dump());
    EXPECT_EQ(touched, std::vector<std::string>{}) << "the copy's screens wrote under the real screens' names";
}

}  // namespace
