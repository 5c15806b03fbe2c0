// A missing source or clip is skipped: the sound is simply not heard.
#include "shell/AudioManager.h"

#include "engine/Behaviour.h"
#include "engine/scene/Shared.h"

namespace shell {

AudioManager* AudioManager::SharedInstance() { return engine::SharedSlot<AudioManager>::Get(); }

void AudioManager::Awake() { engine::SharedSlot<AudioManager>::Claim(*this, true); }

void AudioManager::PlayOneShot(const std::shared_ptr<engine::AudioClip>& clip) {
    if (sfxSource) sfxSource->PlayOneShot(clip);
}

// Both tunes share one source, so starting one replaces the other.
void AudioManager::PlayMusic(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    if (!musicSource) return;
    // A call with 0.4 followed by one with 0 plays the second tune at 0.4 too.
    if (volume != 0) musicSource->volume = volume;
    musicSource->clip = clip;
    // Set on every call, so the tune repeats whatever the source was configured to do.
    musicSource->loop = true;
    musicSource->Play();
}

// Interface sounds go through PlayOneShot and not PlayMusic, which would replace the clip of the
// running tune.
void AudioManager::PlayButtonClickedSound() { PlayOneShot(buttonClip); }
void AudioManager::PlayLevelButtonSound() { PlayOneShot(levelButtonClip); }
void AudioManager::PlayGameOverSound() { PlayOneShot(gameOverClip); }
void AudioManager::PlayGameCompleteSound() { PlayOneShot(gameCompleteClip); }
void AudioManager::PlayMenuBGSound(float volume) { PlayMusic(menuBGClip, volume); }
void AudioManager::PlayGamePlayBGSound(float volume) { PlayMusic(gamePlayBGClip, volume); }

void AudioManager::PauseBGMusic() {
    if (musicSource) musicSource->Pause();
}

void AudioManager::StopBGMusic() {
    if (musicSource) musicSource->Stop();
}

}  // namespace shell
