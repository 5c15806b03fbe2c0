#include "progression/StoreView.h"

#include "progression/RewardedCash.h"
#include "shell/AudioManager.h"

namespace progression {

using shell::AudioManager;

void StoreView::OnFreeCoinsClicked() {
    if (AudioManager* audio = AudioManager::SharedInstance()) audio->PlayButtonClickedSound();
    ShowRewardedVideoForCash();
}

}  // namespace progression
