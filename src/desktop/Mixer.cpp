/*
 * Sums the playing voices into the caller's buffer. Play appends a voice, Mix advances it and
 * drops it once it reaches its length, and a length of 0 marks a voice without an end. Stop, Pause
 * and SetVolume pass over one-shots, which run out by themselves.
 */
#include "desktop/Mixer.h"

#include <algorithm>
#include <cmath>

namespace desktop {

void Mixer::Play(std::uint64_t source, std::shared_ptr<const Sound> sound, float clipSeconds, bool loop, bool oneShot,
                 float volume, float startSeconds) {
    if (!sound || sound->samples.empty()) return;
    if (!oneShot) Stop(source);  // only the source's own clip; its one-shots are left
    Voice voice;
    voice.source = source;
    voice.sound = std::move(sound);
    voice.oneShot = oneShot;
    const float clip = std::isfinite(clipSeconds) && clipSeconds > 0 ? clipSeconds : 0.0f;
    // A clip plays for its own length; a sound that does not repeat stops at its end.
    std::size_t frames = static_cast<std::size_t>(clip * SAMPLE_RATE);
    // Without a usable clip length the whole sound plays; otherwise the shorter of the two wins. A
    // repeating sound keeps the clip's length and wraps in Mix.
    if (!voice.sound->repeats) frames = frames ? std::min(frames, voice.sound->samples.size()) : voice.sound->samples.size();
    voice.length = loop && !oneShot ? 0 : frames;
    const float start = std::isfinite(startSeconds) && startSeconds > 0 ? startSeconds : 0.0f;
    voice.position = static_cast<std::size_t>(start * SAMPLE_RATE);
    voice.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    // A start past the end adds no voice, though the source's earlier clip has already been
    // stopped.
    if (voice.length && voice.position >= voice.length) return;
    voices_.push_back(std::move(voice));
}

void Mixer::Stop(std::uint64_t source) {
    std::erase_if(voices_, [source](const Voice& voice) { return voice.source == source && !voice.oneShot; });
}

void Mixer::Pause(std::uint64_t source) {
    for (Voice& voice : voices_)
        if (voice.source == source && !voice.oneShot) voice.paused = true;
}

void Mixer::SetVolume(std::uint64_t source, float volume) {
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    for (Voice& voice : voices_)
        if (voice.source == source && !voice.oneShot) voice.volume = v;
}

// Adds to what the buffer holds, so the caller must fill it beforehand, with zeros for silence.
void Mixer::Mix(float* out, std::size_t frames) {
    for (Voice& voice : voices_) {
        if (voice.paused) continue;
        const std::vector<float>& samples = voice.sound->samples;
        for (std::size_t i = 0; i < frames; ++i) {
            if (voice.length && voice.position >= voice.length) break;
            out[i] += samples[voice.position % samples.size()] * voice.volume;
            ++voice.position;
        }
    }
    std::erase_if(voices_, [](const Voice& voice) { return voice.length && voice.position >= voice.length; });
    // Clamped only after all voices are summed: 0.8 + 0.5 becomes 1.
    for (std::size_t i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace desktop
