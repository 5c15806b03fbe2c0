// Mixes the voices that play: one per audio source for its own clip, any
// number of one-shots over it. The device's thread calls Mix; everything
// else comes from the main thread; the caller holds the device's lock
// around both (SdlAudio does).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "desktop/SoundBank.h"

namespace desktop {

class Mixer {
public:
    struct Voice {
        std::uint64_t source = 0;  // who plays it
        std::shared_ptr<const Sound> sound;
        std::size_t position = 0;
        /// Frames to play in all; 0: for ever (a looping clip).
        std::size_t length = 0;
        float volume = 1.0f;
        bool oneShot = false;
        bool paused = false;
    };

    /// Starts a voice. A source's own clip replaces what the source played before
    /// (its one-shots go on); `startSeconds` is where in the clip it begins.
    void Play(std::uint64_t source, std::shared_ptr<const Sound> sound, float clipSeconds, bool loop, bool oneShot,
              float volume, float startSeconds = 0.0f);
    void Stop(std::uint64_t source);
    void Pause(std::uint64_t source);
    /// Sets the volume of the source's own clip (one-shots keep the volume they started with).
    void SetVolume(std::uint64_t source, float volume);

    /// Adds the voices into `out` (mono, `frames` samples) and moves them on; ended voices go.
    void Mix(float* out, std::size_t frames);
    std::size_t voiceCount() const { return voices_.size(); }
    const std::vector<Voice>& voices() const { return voices_; }

private:
    std::vector<Voice> voices_;
};

}  // namespace desktop
