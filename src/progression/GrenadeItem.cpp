/*
 * Shows the grenade stock and trades a watched video for more.
 */
#include "progression/GrenadeItem.h"

#include "ads/AdsManager.h"
#include "data/Profile.h"

namespace progression {

using data::Profile;

void GrenadeItem::ShowCount() {
    if (grenadeCount) grenadeCount->text = "You Have : " + std::to_string(Profile::Grenades());
}

void GrenadeItem::BuyGrenades() {
    auto* ads = AdsSDK::AdsManager::SharedInstance();
    if (!ads) return;
    // The item may be gone when the video ends: the grenades are added anyway, and only the label
    // depends on it.
    engine::Ref<GrenadeItem> self(this);
    ads->OnRewardedVideoCompleted = [self](int) {
        Profile::AddGrenades(GRENADES_PER_VIDEO);
        if (self) self->ShowCount();
    };
    ads->ShowRewardedVideo();
}

}  // namespace progression
