// Sound: clips (a name and a length) played by audio sources over a backend.
// The default backend is silent; the trace shows what would have been heard.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, float length) : name_(std::move(name)), length_(length < 0 ? 0 : length) {}
    const std::string& name() const { return name_; }
    /// Seconds.
    float length() const { return length_; }

private:
    std::string name_;
    float length_;
};

class AudioSource;

/// Where sound goes: a device mixer on a desktop, nowhere headless.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts the clip on the source: a one-shot over whatever plays, or the
    /// source's own clip from source.time() (0 for Play, the held position for UnPause).
    /// volumeScale multiplies the source's volume for a one-shot.
    virtual void Play(const AudioSource& source, const AudioClip& clip, bool oneShot, float volumeScale) = 0;
    virtual void Stop(const AudioSource& source) = 0;
    virtual void Pause(const AudioSource& source) = 0;
};

class SilentAudioBackend final : public AudioBackend {
public:
    void Play(const AudioSource&, const AudioClip&, bool, float) override {}
    void Stop(const AudioSource&) override {}
    void Pause(const AudioSource&) override {}
};

/// Plays one clip at a time (looping or not) plus any number of overlapping one-shots.
/// Playback runs on unscaled time: pausing the game does not bend the music.
class AudioSource : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;

    /// Plays clip from its beginning (restarting it if it was playing or paused).
    void Play();
    /// Stops and rewinds.
    void Stop();
    /// Holds the position; Play after Pause restarts, UnPause resumes.
    void Pause();
    void UnPause();
    /// Plays a clip once over whatever plays already; clip and volume stay unchanged.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    /// True while clip plays (a non-looping clip stops by itself at its end).
    bool isPlaying() const;
    /// Seconds into clip.
    float time() const;

    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Paused };
    State state_ = State::Stopped;
    double startedAt_ = 0;   // realtime minus the position when playing began or resumed
    double pausedAt_ = 0;    // position when paused
};

}  // namespace engine
