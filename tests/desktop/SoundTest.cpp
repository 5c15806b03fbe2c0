// The sounds made in code and the mixer that plays them: one-shots end, a
// source's clip replaces the one before and resumes where it was held, loops
// go on, volumes (and the volume changed later) are heard, and a bad volume
// is silence rather than noise.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "desktop/Mixer.h"
#include "desktop/SoundBank.h"

namespace {

using desktop::Mixer;
using desktop::SAMPLE_RATE;
using desktop::SoundFor;

float Loudness(Mixer& mixer, std::size_t frames) {
    std::vector<float> out(frames, 0.0f);
    mixer.Mix(out.data(), frames);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::abs(v));
    return peak;
}

TEST(Sounds, EveryClipOfTheGameHasASoundAndTheTunesRepeat) {
    for (const char* name : {"button_click", "level_button", "game_over", "game_complete", "shot", "blast", "unknown clip"}) {
        SCOPED_TRACE(name);
        const auto sound = SoundFor(name);
        ASSERT_FALSE(sound->samples.empty());
        EXPECT_FALSE(sound->repeats);
        float peak = 0;
        for (float v : sound->samples) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.05f);
        EXPECT_LE(peak, 1.5f);
    }
    for (const char* name : {"menu_theme", "mission_theme"}) EXPECT_TRUE(SoundFor(name)->repeats) << name;
    EXPECT_EQ(SoundFor("shot"), SoundFor("shot")) << "made once";
}

TEST(Mixer, OneShotsEndLoopsGoOnAndAClipReplacesTheSourcesLast) {
    Mixer mixer;
    mixer.Play(1, SoundFor("button_click"), 0.15f, false, true, 1.0f);
    EXPECT_GT(Loudness(mixer, 256), 0.05f);
    Loudness(mixer, SAMPLE_RATE);  // well past its end
    EXPECT_EQ(mixer.voiceCount(), 0u);

    mixer.Play(2, SoundFor("menu_theme"), 96.0f, true, false, 0.6f);
    Loudness(mixer, SAMPLE_RATE * 10);
    EXPECT_EQ(mixer.voiceCount(), 1u) << "a looping tune keeps playing past its pattern";
    mixer.Play(2, SoundFor("mission_theme"), 142.0f, true, false, 0.6f);
    mixer.Play(2, SoundFor("button_click"), 0.15f, false, true, 1.0f);
    ASSERT_EQ(mixer.voiceCount(), 2u) << "the new tune replaced the old one; the one-shot plays over it";
    mixer.Stop(2);
    EXPECT_EQ(mixer.voiceCount(), 1u) << "stopping the source leaves its one-shots";
}

TEST(Mixer, VolumesAreHeardAndABadVolumeIsSilence) {
    Mixer loud, quiet, broken;
    loud.Play(1, SoundFor("blast"), 0.0f, false, true, 1.0f);
    quiet.Play(1, SoundFor("blast"), 0.0f, false, true, 0.25f);
    broken.Play(1, SoundFor("blast"), 0.0f, false, true, std::nanf(""));
    const float a = Loudness(loud, 2048), b = Loudness(quiet, 2048);
    EXPECT_NEAR(b, a * 0.25f, a * 0.02f);
    EXPECT_EQ(Loudness(broken, 2048), 0.0f);

    Mixer music;
    music.Play(7, SoundFor("menu_theme"), 96.0f, true, false, 1.0f);
    EXPECT_GT(Loudness(music, 4096), 0.05f);
    music.SetVolume(7, 0.0f);  // the player mutes the music
    EXPECT_EQ(Loudness(music, 4096), 0.0f);
}

TEST(Mixer, APausedClipHoldsAndPlayingFromItsPositionResumesIt) {
    Mixer mixer;
    mixer.Play(3, SoundFor("game_over"), 2.5f, false, false, 1.0f);
    Loudness(mixer, SAMPLE_RATE / 2);
    mixer.Pause(3);
    EXPECT_EQ(Loudness(mixer, 1024), 0.0f);
    EXPECT_EQ(mixer.voiceCount(), 1u);
    mixer.Play(3, SoundFor("game_over"), 2.5f, false, false, 1.0f, 0.5f);  // what UnPause asks for
    ASSERT_EQ(mixer.voiceCount(), 1u);
    EXPECT_EQ(mixer.voices()[0].position, static_cast<std::size_t>(SAMPLE_RATE / 2));
    mixer.Play(3, SoundFor("game_over"), 2.5f, false, false, 1.0f, 9.0f);  // past the end: nothing to play
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

}  // namespace
