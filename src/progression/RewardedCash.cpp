/*
 * Pays cash for a video through a handler that runs on completion.
 */
#include "progression/RewardedCash.h"

#include <string>

#include "ads/AdsManager.h"
#include "data/Profile.h"
#include "engine/Behaviour.h"

namespace progression {

using data::Profile;

void PayVideoReward(int reward) {
    if (reward < 1) {
        engine::Debug::LogWarning("Video reward " + std::to_string(reward) + " pays nothing");
        return;
    }
    Profile::AddCash(reward);
}

bool ShowRewardedVideoForCash() {
    auto* ads = AdsSDK::AdsManager::SharedInstance();
    if (!ads) return false;
    // Replaces whatever handler the slot held, and is set before the video is requested so that
    // its completion finds this one.
    ads->OnRewardedVideoCompleted = [](int reward) { PayVideoReward(reward); };
    return ads->ShowRewardedVideo();
}

}  // namespace progression
