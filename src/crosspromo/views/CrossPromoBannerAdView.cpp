#include "crosspromo/views/CrossPromoBannerAdView.h"

#include "crosspromo/PromotionHost.h"
#include "crosspromo/StoreLink.h"
#include "engine/ui/Text.h"

namespace CrossPromoSDK {

// The remote switch is asked at every activation, not only the first: a
// banner switched off must not come back when its screen is shown again.
void CrossPromoBannerAdView::OnEnable() {
    auto* manager = PromotionHost::Current();
    if (!manager || !manager->isCrossPromoEnabled() || !manager->LoadBannerAd(&gameObject())) gameObject().SetActive(false);
}

void CrossPromoBannerAdView::Start() {
    auto* manager = PromotionHost::Current();
    if (!manager || !manager->isCrossPromoEnabled()) gameObject().SetActive(false);
}

void CrossPromoBannerAdView::OnDisable() {
    if (auto* manager = PromotionHost::Current()) manager->UnloadBannerAd(&gameObject());
    Model.reset();
}

void CrossPromoBannerAdView::InitAd(const CrossPromoModel* model) {
    if (!model) {
        gameObject().SetActive(false);
        return;
    }
    Model = *model;
    if (!smartImage) return;
    if (imageHandle_) smartImage->OnImageLoaded.Remove(imageHandle_);
    engine::Ref<CrossPromoBannerAdView> self(this);
    imageHandle_ = smartImage->OnImageLoaded.Add([self] {
        if (self) self->OnImageDisplayed();
    });
    smartImage->ResetImage();
    smartImage->LoadImage(model->BannerImage);
}

// The template's text label stands in for the picture until it arrives.
void CrossPromoBannerAdView::OnImageDisplayed() {
    if (smartImage && imageHandle_) smartImage->OnImageLoaded.Remove(imageHandle_);
    imageHandle_ = 0;
    if (auto* label = gameObject().GetComponentInChildren<engine::Text>(true)) engine::Destroy(*label);
    if (Model) OnCrossPromoBannerShown.Invoke(*Model);
}

void CrossPromoBannerAdView::OnClickAd() {
    if (!Model) {
        engine::Debug::Log(AD_DATA_NULL_LOG);
        return;
    }
    const auto link = StoreLink(Model->AndroidID);
    OnCrossPromoBannerClicked.Invoke(*Model);
    OpenStoreLink(link);
}

}  // namespace CrossPromoSDK
