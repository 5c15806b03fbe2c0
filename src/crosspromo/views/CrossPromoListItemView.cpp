/*
 * Drives one list row through loading, showing and tapping, reporting each step with the row's
 * promotion. The picture loads while the image is disabled, so a row can be ready long before
 * ShowAd reveals it.
 */
#include "crosspromo/views/CrossPromoListItemView.h"

#include <string>

#include "crosspromo/StoreLink.h"

namespace CrossPromoSDK {

void CrossPromoListItemView::Awake() {
    image = gameObject().GetComponent<engine::Image>();
    if (image) image->SetEnabled(false);
    smartImage = gameObject().GetComponent<LazyImageLoader>();
}

void CrossPromoListItemView::InitAd(const CrossPromoModel& model) {
    gameObject().SetName(std::to_string(model.ID));
    // Stored before the load starts, since a cached picture calls the handler at once and the
    // handler reports from Model.
    Model = model;
    if (!smartImage) return;
    if (imageHandle_) smartImage->OnImageLoaded.Remove(imageHandle_);
    engine::Ref<CrossPromoListItemView> self(this);
    imageHandle_ = smartImage->OnImageLoaded.Add([self] {
        if (self) self->OnImageLoadedHandler();
    });
    smartImage->ResetImage();
    smartImage->LoadImage(model.ListItemImage);
}

void CrossPromoListItemView::OnImageLoadedHandler() {
    if (smartImage && imageHandle_) smartImage->OnImageLoaded.Remove(imageHandle_);
    // Zero means no handler is registered, so the next InitAd has nothing to remove.
    imageHandle_ = 0;
    if (Model) OnCrossPromoListItemCached.Invoke(*Model);
}

void CrossPromoListItemView::ShowAd() {
    if (image) image->SetEnabled(true);
    if (Model) OnCrossPromoListItemShown.Invoke(*Model);
}

void CrossPromoListItemView::OnClickAd() {
    if (!Model) {
        engine::Debug::Log(AD_DATA_NULL_LOG);
        return;
    }
    // Taken before the event, whose handlers may give the row another promotion.
    const auto link = StoreLink(Model->AndroidID);
    OnCrossPromoListItemClicked.Invoke(*Model);
    OpenStoreLink(link);
}

}  // namespace CrossPromoSDK
