/*
 * Synthesises each sound from decaying tones and noise, as samples at SAMPLE_RATE. SoundFor looks
 * a name up in its cache and calls Make on a miss; Make layers Tone and Noise into one buffer, or
 * hands a melody to Loop. The layers are added without limiting, so the levels chosen in Make
 * decide how loud a sum can get.
 */
#include "desktop/SoundBank.h"

#include <cmath>
#include <cstdint>
#include <map>

namespace desktop {
namespace {

constexpr float PI = 3.14159265f;

// Rounds down: 0.05 s is 1102.5 samples and gives 1102. Times must not be negative, as the result
// is unsigned.
std::size_t Frames(float seconds) { return static_cast<std::size_t>(seconds * SAMPLE_RATE); }

/// A tone with a quick attack and an exponential decay, added into `out` at `start`.
void Tone(std::vector<float>& out, float start, float seconds, float hz, float level, float decay, bool square = false) {
    const std::size_t from = Frames(start), count = Frames(seconds);
    // Grows the buffer but never shortens it, so a short tone can be laid over a longer sound.
    if (out.size() < from + count) out.resize(from + count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / SAMPLE_RATE;
        float wave = std::sin(2 * PI * hz * t);
        if (square) wave = wave >= 0 ? 0.6f : -0.6f;
        // The attack climbs to full level in 1/400 s, about 55 samples, which avoids a click at
        // the start.
        const float envelope = std::min(1.0f, t * 400.0f) * std::exp(-decay * t);
        out[from + i] += wave * level * envelope;
    }
}

/// Noise from a fixed generator (the same sound every run), decaying.
void Noise(std::vector<float>& out, float seconds, float level, float decay, float smoothing) {
    std::uint32_t state = 0x9e3779b9u;
    const std::size_t count = Frames(seconds);
    if (out.size() < count) out.resize(count, 0.0f);
    float low = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Relies on unsigned arithmetic wrapping at 32 bits, which is well defined.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and map to -1 up to just under 1.
        const float white = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
        // A low-pass filter: smoothing near 1 lets the hiss through, a small value such as 0.08
        // leaves a dull rumble.
        low += (white - low) * smoothing;
        const float t = static_cast<float>(i) / SAMPLE_RATE;
        out[i] += low * level * std::exp(-decay * t);
    }
}

// Twelve semitones double the pitch: 0 is 440 Hz, 3 about 523 Hz, -12 is 220 Hz.
float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

/// Four bars of a bass line and a lead over it, the pattern a tune repeats.
Sound Loop(const int (&lead)[16], const int (&bass)[4], float beat, float level) {
    Sound sound;
    sound.repeats = true;
    sound.samples.assign(Frames(beat * 16), 0.0f);
    // Each bass note fills a bar of four beats, two octaves below its number: 0 sounds at 110 Hz.
    for (int bar = 0; bar < 4; ++bar) Tone(sound.samples, bar * beat * 4, beat * 4, Note(bass[bar] - 24), level * 0.5f, 1.5f);
    // A lead value of -100 is a rest. Notes last 0.9 of a beat, so repeated ones stay apart.
    for (int i = 0; i < 16; ++i)
        if (lead[i] > -100) Tone(sound.samples, i * beat, beat * 0.9f, Note(lead[i]), level * 0.35f, 5.0f, true);
    sound.samples.resize(Frames(beat * 16));  // the tails wrap into the next repeat's start as silence
    return sound;
}

Sound Make(const std::string& name) {
    Sound sound;
    if (name == "button_click") {
        Tone(sound.samples, 0, 0.05f, 1800, 0.5f, 90);
    } else if (name == "level_button") {
        Tone(sound.samples, 0, 0.08f, 1200, 0.45f, 50);
        Tone(sound.samples, 0.05f, 0.1f, 1600, 0.4f, 50);
    } else if (name == "shot") {
        Noise(sound.samples, 0.22f, 0.9f, 22, 0.5f);
        Tone(sound.samples, 0, 0.12f, 90, 0.6f, 30);
    } else if (name == "blast") {
        Noise(sound.samples, 1.2f, 1.0f, 3.5f, 0.08f);
        Tone(sound.samples, 0, 0.8f, 45, 0.7f, 4);
    } else if (name == "game_complete") {
        // Starts 0.16 s apart with notes of 0.5 s, so they overlap into a chord; 0.98 s in all.
        const int notes[] = {3, 7, 10, 15};
        for (int i = 0; i < 4; ++i) Tone(sound.samples, i * 0.16f, 0.5f, Note(notes[i]), 0.4f, 4);
    } else if (name == "game_over") {
        const int notes[] = {3, -2, -6, -11};
        for (int i = 0; i < 4; ++i) Tone(sound.samples, i * 0.3f, 0.6f, Note(notes[i]), 0.4f, 3);
    } else if (name == "menu_theme") {
        const int lead[16] = {0, -100, 3, 7, 5, -100, 3, 0, -2, -100, 0, 3, 0, -100, -100, -100};
        const int bass[4] = {0, -4, -2, -5};
        return Loop(lead, bass, 0.25f, 0.5f);
    } else if (name == "mission_theme") {
        const int lead[16] = {0, 0, 3, 0, 5, 3, 0, -2, 0, 0, 3, 0, 7, 5, 3, -100};
        const int bass[4] = {-12, -12, -9, -14};
        return Loop(lead, bass, 0.18f, 0.45f);
    } else {
        Tone(sound.samples, 0, 0.1f, 880, 0.3f, 30);
    }
    return sound;
}

}  // namespace

// The cache holds a reference to every sound it made, so voices can share one without copying. The
// map has no lock of its own, so calls must not overlap.
std::shared_ptr<const Sound> SoundFor(const std::string& clipName) {
    // Made once per name: the tunes take a moment to build.
    static std::map<std::string, std::shared_ptr<const Sound>> made;
    auto it = made.find(clipName);
    if (it == made.end()) it = made.emplace(clipName, std::make_shared<const Sound>(Make(clipName))).first;
    return it->second;
}

}  // namespace desktop
