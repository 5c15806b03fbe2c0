// The audio manager: the two tunes restart from their beginning on the music
// source, a volume of 0 keeps the current one, and the interface sounds are
// one-shots over the music.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/scene/Objects.h"
#include "shell/AudioManager.h"
#include "support/EngineFixture.h"
#include "support/TraceCapture.h"

using shell::AudioManager;

namespace {

using Clip = std::shared_ptr<engine::AudioClip>;

// A real AudioManager is driven with two sources, and what it plays is checked on the music source
// and in the captured trace. SetUp registers a menu scene that builds the manager with its sources
// and clips, and an empty mission scene, then loads the menu. Heard turns the trace into
// "clip:action" strings, so a test can compare the whole order of sounds at once.
class Audio : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // This builder runs on every load of scene 1 and overwrites audio, music and sfx. After a
        // second load they point at the later copy, so a test that reloads must go through
        // SharedInstance.
        engine().scenes().Register(1, "Menu", [this] {
            auto& object = Make("AudioManager");
            audio = &object.AddComponent<AudioManager>();
            music = &Make("Music", &object).AddComponent<engine::AudioSource>();
            sfx = &Make("Sfx", &object).AddComponent<engine::AudioSource>();
            audio->musicSource = music;
            audio->sfxSource = sfx;
            audio->buttonClip = NewClip("Button");
            audio->levelButtonClip = NewClip("LevelButton");
            audio->gameOverClip = NewClip("GameOver");
            audio->gameCompleteClip = NewClip("GameComplete");
            // The tunes last 60 seconds, far longer than any test runs, so none reaches its end
            // while its position is being checked.
            audio->menuBGClip = NewClip("MenuBG", 60);
            audio->gamePlayBGClip = NewClip("GamePlayBG", 60);
        });
        // The scene is empty, so a manager found after passing through it can only have been
        // carried over.
        engine().scenes().Register(2, "Mission", [] {});
        engine().LoadFirstScene(1);
        RunFrames(1);
    }
    static Clip NewClip(const std::string& name, float length = 0.5f) {
        return std::make_shared<engine::AudioClip>(name, length);
    }
    // Lists everything since the trace began or was last cleared, in order.
    std::vector<std::string> Heard() const {
        std::vector<std::string> heard;
        for (const auto& line : trace.OfKind("audio"))
            heard.push_back(line["clip"].get<std::string>() + ":" + line["action"].get<std::string>());
        return heard;
    }

    testing_support::TraceCapture trace;
    AudioManager* audio = nullptr;
    engine::AudioSource* music = nullptr;
    engine::AudioSource* sfx = nullptr;
};

TEST_F(Audio, MenuMusicAtVolumeZeroRestartsFromTheBeginningAtTheSameVolume) {
    music->volume = 0.7f;
    audio->PlayMenuBGSound(0);
    RunSeconds(2.0);
    EXPECT_NEAR(music->time(), 2.0f, 0.05f);
    // The same tune is asked for while it is playing, and it still starts over rather than running
    // on.
    audio->PlayMenuBGSound(0);
    EXPECT_EQ(music->time(), 0.0f) << "from the beginning";
    EXPECT_EQ(music->volume, 0.7f) << "0 is not silence";
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->clip, audio->menuBGClip);
}

TEST_F(Audio, AVolumeIsSetBeforeTheTunePlays) {
    audio->PlayMenuBGSound(0);
    audio->PlayGamePlayBGSound(0.5f);
    EXPECT_EQ(music->volume, 0.5f);
    EXPECT_EQ(music->clip, audio->gamePlayBGClip);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"MenuBG:play", "GamePlayBG:play"}));
    // The 0 keeps the 0.5 set by the call before, though the tune changes.
    audio->PlayMenuBGSound(0);
    EXPECT_EQ(music->volume, 0.5f);
}

TEST_F(Audio, InterfaceSoundsAreOneShotsOverTheMusic) {
    audio->PlayMenuBGSound(0);
    const std::pair<std::function<void()>, const char*> sounds[] = {
        {[this] { audio->PlayButtonClickedSound(); }, "Button:one_shot"},
        {[this] { audio->PlayLevelButtonSound(); }, "LevelButton:one_shot"},
        {[this] { audio->PlayGameOverSound(); }, "GameOver:one_shot"},
        {[this] { audio->PlayGameCompleteSound(); }, "GameComplete:one_shot"},
    };
    for (const auto& [play, heard] : sounds) {
        SCOPED_TRACE(heard);
        // Drops the music's own "play" line, and the previous sound's, so that exactly one entry
        // is expected.
        trace.Clear();
        play();
        EXPECT_EQ(Heard(), std::vector<std::string>{heard});
        EXPECT_TRUE(music->isPlaying()) << "the music goes on";
        EXPECT_EQ(music->clip, audio->menuBGClip);
    }
}

TEST_F(Audio, PauseHoldsTheTuneAndStopRewindsIt) {
    audio->PlayGamePlayBGSound(0);
    RunSeconds(1.0);
    audio->PauseBGMusic();
    // A second passes while paused and the position must stay at 1.0, not move on to 2.0.
    RunSeconds(1.0);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_NEAR(music->time(), 1.0f, 0.05f);
    audio->StopBGMusic();
    EXPECT_EQ(music->time(), 0.0f);
    // Stopping is reported even though the tune was already paused.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"GamePlayBG:play", "GamePlayBG:pause", "GamePlayBG:stop"}));
}

TEST_F(Audio, TheFirstManagerPlaysOnAcrossLoadsAndALaterCopyGoes) {
    audio->PlayMenuBGSound(0);
    engine::SceneManager::LoadSceneAsync(2);
    RunFrames(3);
    engine::SceneManager::LoadSceneAsync(1);  // the menu scene brings a second manager
    RunFrames(3);
    ASSERT_EQ(engine::SceneManager::ActiveSceneIndex(), 1);
    ASSERT_NE(AudioManager::SharedInstance(), nullptr);
    EXPECT_EQ(engine::FindObjectsOfType<AudioManager>().size(), 1u);
    // Had the later copy replaced the first, its music source would be idle, as nobody asked it to
    // play.
    EXPECT_TRUE(AudioManager::SharedInstance()->musicSource->isPlaying()) << "the first one's music was never cut";
}

TEST_F(Audio, AManagerWithoutSourcesOrClipsIsSilentAndQuiet) {
    audio->musicSource = nullptr;
    audio->sfxSource = nullptr;
    audio->PlayButtonClickedSound();
    audio->PlayMenuBGSound(0.3f);
    audio->PauseBGMusic();
    audio->StopBGMusic();
    // With the source back and the clip gone, the other half is tried: a source with nothing to
    // play.
    audio->musicSource = music;
    audio->menuBGClip = nullptr;
    audio->PlayMenuBGSound(0);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(Errors().empty());
    // The calls leave no trace line either, not just no error.
    EXPECT_TRUE(Heard().empty());
}

}  // namespace
