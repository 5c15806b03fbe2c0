// Sound through SDL's audio: the engine's audio backend on the desktop. The
// game's clips play as the sounds of SoundBank, at the volume of their audio
// source (kept in step every frame, so muting takes effect at once). Without
// an audio device it stays silent and says so once.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/AudioSource.h"
#include "desktop/Mixer.h"

namespace desktop {

class SdlAudio final : public engine::AudioBackend {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool open() const { return device_ != 0; }
    const std::string& error() const { return error_; }

    void Play(const engine::AudioSource& source, const engine::AudioClip& clip, bool oneShot, float volumeScale) override;
    void Stop(const engine::AudioSource& source) override;
    void Pause(const engine::AudioSource& source) override;

    /// A sound of the backend's own (a shot, a blast) at that volume.
    void Cue(const std::string& sound, float volume);
    /// Main thread, once a frame: the sources' volumes into the mixer; voices of sources that went stop.
    void Refresh();

private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    Mixer mixer_;
    std::uint32_t device_ = 0;
    std::string error_;
};

}  // namespace desktop
