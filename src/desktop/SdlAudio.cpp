/*
 * Opens a mono float device through SDL and feeds it from the mixer. Callback fills each buffer on
 * SDL's audio thread, while the other methods change the same mixer from outside and take the
 * device lock to do so. Sources are known to the mixer by a number packed from their handle, so
 * Refresh can find out later whether one still exists. With no device open, the playing methods
 * return at once.
 */
#include "desktop/SdlAudio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"

namespace desktop {
namespace {

// Generation in the high half, index in the low: generation 2, index 5 gives 0x0000000200000005.
// Resolve undoes exactly this packing, so the two must change together.
std::uint64_t Key(const engine::Object& object) {
    return (static_cast<std::uint64_t>(object.handle().generation) << 32) | object.handle().index;
}

// Null when the handle leads to no object or to one that is not an AudioSource; Refresh treats
// both as gone.
engine::AudioSource* Resolve(std::uint64_t key) {
    const engine::Handle handle{static_cast<std::uint32_t>(key & 0xffffffffu), static_cast<std::uint32_t>(key >> 32)};
    return dynamic_cast<engine::AudioSource*>(engine::ObjectRegistry::Resolve(handle));
}

constexpr std::uint64_t CUES = 0;  // the backend's own sounds belong to no source

// The sound libraries below SDL (ALSA's configuration) write their own complaints straight to
// the standard error while SDL looks for a device; a machine without one would print a screenful
// every start. They are held back while the device opens; what went wrong is SDL's error.
class QuietStandardError {
public:
    QuietStandardError() {
        kept_ = dup(STDERR_FILENO);
        const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirected only if the copy succeeded, since otherwise the destructor could not put the
        // old stream back.
        if (kept_ >= 0 && sink >= 0) dup2(sink, STDERR_FILENO);
        if (sink >= 0) close(sink);
    }
    ~QuietStandardError() {
        if (kept_ < 0) return;
        dup2(kept_, STDERR_FILENO);
        close(kept_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int kept_ = -1;
};

}  // namespace

SdlAudio::SdlAudio() {
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("no sound: ") + SDL_GetError();
        engine::Debug::LogWarning(error_);
        return;
    }
    SDL_AudioSpec want{};
    want.freq = SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The final 0 allows no changes to the format, so SDL converts if it must and Callback can
    // count on mono floats at SAMPLE_RATE.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error_ = std::string("no sound: ") + SDL_GetError();
        engine::Debug::LogWarning(error_);
        // The destructor returns early when there is no device, so the subsystem is shut down
        // here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    if (!device_) return;
    // Closing ends the callbacks before mixer_, which they use, is destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const std::size_t frames = static_cast<std::size_t>(bytes) / sizeof(float);
    // Mix adds to what is there, so the buffer has to start as silence.
    std::fill(out, out + frames, 0.0f);
    audio->mixer_.Mix(out, frames);  // SDL holds the device's lock around the callback
}

void SdlAudio::Play(const engine::AudioSource& source, const engine::AudioClip& clip, bool oneShot, float volumeScale) {
    if (!device_) return;
    // Fetched before locking: building a tune under the lock would hold up the callback.
    auto sound = SoundFor(clip.name());
    SDL_LockAudioDevice(device_);
    mixer_.Play(Key(source), std::move(sound), clip.length(), source.loop && !oneShot, oneShot,
                source.volume * (oneShot ? volumeScale : 1.0f), oneShot ? 0.0f : source.time());
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::Stop(const engine::AudioSource& source) {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    mixer_.Stop(Key(source));
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::Pause(const engine::AudioSource& source) {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    mixer_.Pause(Key(source));
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::Cue(const std::string& sound, float volume) {
    if (!device_) return;
    auto made = SoundFor(sound);
    SDL_LockAudioDevice(device_);
    mixer_.Play(CUES, std::move(made), 0.0f, false, true, volume);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::Refresh() {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    // Keys are gathered first, because Stop may change the very list of voices being walked.
    std::set<std::uint64_t> sources;
    for (const Mixer::Voice& voice : mixer_.voices())
        if (voice.source != CUES && !voice.oneShot) sources.insert(voice.source);
    for (std::uint64_t key : sources) {
        const engine::AudioSource* source = Resolve(key);
        if (!source) mixer_.Stop(key);
        else mixer_.SetVolume(key, source->volume);
    }
    SDL_UnlockAudioDevice(device_);
}

}  // namespace desktop
