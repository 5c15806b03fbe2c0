/*
 * Turns playback requests into backend calls and trace events, and works out the position from the
 * unscaled clock without asking the backend. Play and UnPause set a start time that isPlaying and
 * time measure against. A clip that runs out therefore keeps the Playing state until a later call
 * changes it.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace engine {
namespace {

void TraceAudio(const AudioClip& clip, const char* action) {
    Trace::Emit("audio", {{"clip", clip.name()}, {"action", action}});
}

AudioBackend& Backend() { return Service<AudioBackend>::Get(); }

}  // namespace

void AudioSource::Play() {
    if (!clip) return;
    state_ = State::Playing;
    startedAt_ = Time::realtimeSinceStartup();
    Backend().Play(*this, *clip, false, 1.0f);
    TraceAudio(*clip, "play");
}

void AudioSource::Stop() {
    if (state_ == State::Stopped) return;
    // Read before the state changes; a clip that already ran out still reaches the backend's Stop
    // but leaves no "stop" in the trace.
    const bool wasPlaying = isPlaying() || state_ == State::Paused;
    state_ = State::Stopped;
    Backend().Stop(*this);
    if (clip && wasPlaying) TraceAudio(*clip, "stop");
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    // Must precede the state change: once Paused, time() returns the old pausedAt_.
    pausedAt_ = time();
    state_ = State::Paused;
    Backend().Pause(*this);
    TraceAudio(*clip, "pause");
}

void AudioSource::UnPause() {
    if (state_ != State::Paused || !clip) return;
    state_ = State::Playing;
    // Backdates the start before the backend reads time(): held at 2 s and resumed at clock 10, it
    // becomes 8, so time() gives 2.
    startedAt_ = Time::realtimeSinceStartup() - pausedAt_;
    Backend().Play(*this, *clip, false, 1.0f);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    Backend().Play(*this, *oneShot, true, volumeScale);
    TraceAudio(*oneShot, "one_shot");
}

bool AudioSource::isPlaying() const {
    if (state_ != State::Playing || !clip) return false;
    if (loop) return true;
    return Time::realtimeSinceStartup() - startedAt_ < clip->length();
}

float AudioSource::time() const {
    if (!clip) return 0;
    if (state_ == State::Paused) return static_cast<float>(pausedAt_);
    if (state_ != State::Playing) return 0;
    const double elapsed = Time::realtimeSinceStartup() - startedAt_;
    // Keeps a zero length out of fmod, which would yield NaN; 7 s into a 3 s loop gives 1.
    if (clip->length() <= 0) return 0;
    if (loop) return static_cast<float>(std::fmod(elapsed, clip->length()));
    return static_cast<float>(elapsed < clip->length() ? elapsed : clip->length());
}

// A disabled source falls silent, as on a device.
void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
