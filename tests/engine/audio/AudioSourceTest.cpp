/*
 * Plays clips on an AudioSource, moves the engine on with RunSeconds and checks the result from
 * two sides. The source's own isPlaying and time show its current state, while the captured
 * "audio" trace lines show the order in which clips were started and stopped.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "support/EngineFixture.h"
#include "support/TraceCapture.h"

namespace {

class Audio : public testing_support::EngineTest {
protected:
    // Joins each traced line into "clip:action", so that a whole sequence can be compared at once.
    std::vector<std::string> Actions() const {
        std::vector<std::string> actions;
        for (const auto& line : trace.OfKind("audio"))
            actions.push_back(line["clip"].get<std::string>() + ":" + line["action"].get<std::string>());
        return actions;
    }
    testing_support::TraceCapture trace;
    std::shared_ptr<engine::AudioClip> tune = std::make_shared<engine::AudioClip>("Menu", 2.0f);
    std::shared_ptr<engine::AudioClip> click = std::make_shared<engine::AudioClip>("Click", 0.1f);
};

TEST_F(Audio, AClipPlaysForItsLengthUnlessItLoops) {
    auto& source = Make("Music").AddComponent<engine::AudioSource>();
    source.clip = tune;
    source.Play();
    RunSeconds(1.0);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 1.0f, 0.02f);
    // 1.0 + 1.1 = 2.1 s, just past the clip's 2.0 s.
    RunSeconds(1.1);
    EXPECT_FALSE(source.isPlaying()) << "ends by itself";

    source.loop = true;
    source.Play();
    RunSeconds(5.0);
    EXPECT_TRUE(source.isPlaying());
    // 5.0 s is two full rounds of 2.0 s and 1.0 s into the third.
    EXPECT_NEAR(source.time(), 1.0f, 0.05f);
}

TEST_F(Audio, PlaybackIgnoresTheTimeScaleAndPauseHoldsThePosition) {
    auto& source = Make("Music").AddComponent<engine::AudioSource>();
    source.clip = tune;
    source.Play();
    // With scaled time stopped, the position can only advance by unscaled time.
    engine::Time::SetTimeScale(0);
    RunSeconds(0.5);
    EXPECT_NEAR(source.time(), 0.5f, 0.02f);
    source.Pause();
    // Longer than the whole clip, so a position that ran on during the pause could not still read
    // 0.5.
    RunSeconds(3.0);
    EXPECT_FALSE(source.isPlaying());
    source.UnPause();
    EXPECT_NEAR(source.time(), 0.5f, 0.02f);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(Audio, OneShotsOverlapTheClipAndTheTraceSaysWhatPlayed) {
    auto& source = Make("Sfx").AddComponent<engine::AudioSource>();
    source.clip = tune;
    source.Play();
    source.PlayOneShot(click);
    source.PlayOneShot(click);
    EXPECT_EQ(source.clip, tune) << "a one-shot leaves the clip alone";
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    source.Stop();  // stopping a stopped source is no news
    source.Play();
    source.gameObject().SetActive(false);  // a disabled source falls silent
    EXPECT_FALSE(source.isPlaying());
    // The list is compared whole, so an entry from the second Stop would fail; the last Menu:stop
    // comes from the deactivation.
    EXPECT_EQ(Actions(), (std::vector<std::string>{"Menu:play", "Click:one_shot", "Click:one_shot", "Menu:stop",
                                                   "Menu:play", "Menu:stop"}));
}

}  // namespace
