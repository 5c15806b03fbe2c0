/*
 * Keeps a scale pulse running on the icon and, on a tap, reports the click before opening the
 * store page of promotedApplicationID.
 */
#include "crosspromo/views/CrossPromoIconAdView.h"

#include "crosspromo/PromotionHost.h"
#include "crosspromo/StoreLink.h"
#include "platform/tween/Tween.h"

namespace CrossPromoSDK {

void CrossPromoIconAdView::OnEnable() {
    platform::tween::TweenArgs args;
    args.scale = glm::vec3(PULSE_SCALE);
    args.time = PULSE_SECONDS;
    // Ping-pong plays the scaling back as well, so one full beat takes 2 x 0.75 = 1.5 seconds.
    args.loopType = platform::tween::LoopType::PingPong;
    args.easeType = platform::tween::EaseType::Linear;
    platform::tween::ScaleTo(gameObject(), args);
}

void CrossPromoIconAdView::ChangeAd() {
    auto* manager = PromotionHost::Current();
    if (!manager || !manager->LoadIconAd(&gameObject())) gameObject().SetActive(false);
}

void CrossPromoIconAdView::OnClickAd() {
    if (auto* manager = PromotionHost::Current()) manager->ReportClick(std::string(), std::nullopt);
    // An identifier that StoreLink rejects opens nothing, though the click is already reported.
    OpenStoreLink(StoreLink(promotedApplicationID));
}

}  // namespace CrossPromoSDK
