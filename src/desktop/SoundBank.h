// The game's sounds, made in code: a click, a level-button blip, a shot, a
// blast, the jingles of a won and a lost mission, and a loop for the menu and
// one for the mission, each found by the clip's name. Mono floats.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace desktop {

inline constexpr int SAMPLE_RATE = 22050;

struct Sound {
    std::vector<float> samples;
    /// Music: the samples are one bar pattern, repeated for as long as the clip plays.
    bool repeats = false;
};

/// The sound for a clip name; an unknown name gets a short neutral beep.
std::shared_ptr<const Sound> SoundFor(const std::string& clipName);

}  // namespace desktop
