// The game's sound: the menu and mission tunes on the music source and the
// interface sounds on the effects source. Kept for the whole run.
#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "engine/audio/AudioSource.h"

namespace shell {

class AudioManager : public engine::Behaviour {
public:
    /// The shared instance, or nullptr before one was created.
    static AudioManager* SharedInstance();

    engine::Ref<engine::AudioSource> musicSource;
    engine::Ref<engine::AudioSource> sfxSource;
    std::shared_ptr<engine::AudioClip> buttonClip;
    std::shared_ptr<engine::AudioClip> levelButtonClip;
    std::shared_ptr<engine::AudioClip> gameOverClip;
    std::shared_ptr<engine::AudioClip> gameCompleteClip;
    std::shared_ptr<engine::AudioClip> menuBGClip;
    std::shared_ptr<engine::AudioClip> gamePlayBGClip;

    // One-shots on the effects source; they overlap each other and the music.
    void PlayButtonClickedSound();
    void PlayLevelButtonSound();
    void PlayGameOverSound();
    void PlayGameCompleteSound();
    /// The menu tune, looping, from its beginning. A volume of 0 keeps the
    /// current music volume (it does not mean silence).
    void PlayMenuBGSound(float volume);
    /// The mission tune; the volume as for PlayMenuBGSound.
    void PlayGamePlayBGSound(float volume);
    void PauseBGMusic();
    void StopBGMusic();

    void Awake() override;

private:
    void PlayOneShot(const std::shared_ptr<engine::AudioClip>& clip);
    void PlayMusic(const std::shared_ptr<engine::AudioClip>& clip, float volume);
};

}  // namespace shell
