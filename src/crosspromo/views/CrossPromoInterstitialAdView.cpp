/*
 * Carries a full-screen promotion from loading to closing. InitAd starts the picture and ShowAd
 * enables the images. The back key, the cross and a tap on the promotion all end in
 * CloseCrossPromo, which tells its handlers whether the tap was the cause.
 */
#include "crosspromo/views/CrossPromoInterstitialAdView.h"

#include "crosspromo/PromotionHost.h"
#include "crosspromo/StoreLink.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"

namespace CrossPromoSDK {

void CrossPromoInterstitialAdView::Start() {
    if (!smartImage) return;
    engine::Ref<CrossPromoInterstitialAdView> self(this);
    smartImage->OnImageLoaded.Add([self] {
        if (self) self->OnCrossPromoInterCached.Invoke();
    });
}

void CrossPromoInterstitialAdView::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) CloseCrossPromo(false);
}

void CrossPromoInterstitialAdView::InitAd(const CrossPromoModel* model) {
    // Without a model the view keeps the one it had.
    if (!model) return;
    Model = *model;
    if (smartImage) smartImage->LoadImage(model->BannerImage);
}

void CrossPromoInterstitialAdView::ShowAd() {
    auto* manager = PromotionHost::Current();
    if (!manager || !manager->isCrossPromoEnabled()) return;
    for (auto* image : gameObject().GetComponentsInChildren<engine::Image>()) image->SetEnabled(true);
    OnCrossPromoInterShown.Invoke();
}

void CrossPromoInterstitialAdView::OnClickAd() {
    if (!Model) {
        engine::Debug::Log(AD_DATA_NULL_LOG);
        return;
    }
    // The link is made first, because CloseCrossPromo runs handlers and destroys the object this
    // view belongs to.
    const auto link = StoreLink(Model->AndroidID);
    CloseCrossPromo(true);
    OpenStoreLink(link);
}

void CrossPromoInterstitialAdView::OnCrossClicked() { CloseCrossPromo(false); }

void CrossPromoInterstitialAdView::CloseCrossPromo(bool isClickedOnAd) {
    if (gameObject().isDestroyed()) return;  // the back key and a tap in one frame close it once
    // Reported before the destruction, so handlers still find the view in place.
    OnCrossPromoInterClosed.Invoke(isClickedOnAd);
    engine::Destroy(gameObject());
}

}  // namespace CrossPromoSDK
