/*
 * Fills a slot with a promotion and passes on its three moments as events: icon loaded, dialog
 * shown, slot tapped. InitAd stores the model before it starts the icon, because the handlers read
 * it and report nothing while it is empty. The icon and dialog handlers drop their own
 * registration when they run, so later showings of the dialog are not reported again until InitAd
 * connects the slot anew.
 */
#include "crosspromo/views/CrossPromoExitAdView.h"

#include "crosspromo/PromotionHost.h"
#include "crosspromo/StoreLink.h"

namespace CrossPromoSDK {

void CrossPromoExitAdView::Start() {
    auto* manager = PromotionHost::Current();
    if (!manager || !manager->isCrossPromoEnabled()) gameObject().SetActive(false);
}

// With the remote switch off a slot stays hidden at every preparation, not
// only at its first activation.
void CrossPromoExitAdView::InitAd(const CrossPromoModel* model) {
    auto* manager = PromotionHost::Current();
    if (!model || !manager || !manager->isCrossPromoEnabled()) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    Model = *model;
    engine::Ref<CrossPromoExitAdView> self(this);
    if (auto* dialog = gameObject().GetComponentInParent<ExitDialogShownSource>()) {
        dialogShown_ = dialog->ExitDialogShown().Connect([self] {
            if (self) self->OnExitDialogDisplayedEvent();
        });
    }
    // The handler is added before LoadImage, since a cached picture can report during that call.
    if (smartImage) {
        if (imageHandle_) smartImage->OnImageLoaded.Remove(imageHandle_);
        imageHandle_ = smartImage->OnImageLoaded.Add([self] {
            if (self) self->OnAdShown();
        });
        smartImage->ResetImage();
        smartImage->LoadImage(model->IconImage);
    }
    if (gameTitle) gameTitle->text = model->GameName;
}

void CrossPromoExitAdView::OnAdShown() {
    if (smartImage && imageHandle_) smartImage->OnImageLoaded.Remove(imageHandle_);
    imageHandle_ = 0;
    if (Model) OnCrossPromoExitAdCached.Invoke(*Model);
}

void CrossPromoExitAdView::OnExitDialogDisplayedEvent() {
    dialogShown_.Disconnect();
    if (Model) OnCrossPromoExitAdShown.Invoke(*Model);
}

void CrossPromoExitAdView::OnClickAd() {
    if (!Model) {
        engine::Debug::Log(AD_DATA_NULL_LOG);
        return;
    }
    // Made before the click handlers run, so a handler that refills the slot cannot change which
    // game's page opens.
    const auto link = StoreLink(Model->AndroidID);
    OnCrossPromoExitAdClicked.Invoke(*Model);
    OpenStoreLink(link);
}

}  // namespace CrossPromoSDK
