// A full-screen promotion with a close button; the back key closes it too.
// Nothing in this game creates one yet: the catalogue carries no picture for it.
#pragma once

#include <optional>

#include "crosspromo/CrossPromoModel.h"
#include "crosspromo/LazyImageLoader.h"
#include "engine/Behaviour.h"

namespace CrossPromoSDK {

class CrossPromoInterstitialAdView : public engine::Behaviour {
public:
    engine::Event<> OnCrossPromoInterCached;
    engine::Event<> OnCrossPromoInterShown;
    engine::Event<bool> OnCrossPromoInterClosed;
    engine::Ref<LazyImageLoader> smartImage;
    std::optional<CrossPromoModel> Model;

    void Start() override;
    void Update() override;

    /// Stores the model and loads its banner picture, the widest one a record has.
    void InitAd(const CrossPromoModel* model);
    /// With the remote switch on: enables every image of the view, then reports it shown.
    void ShowAd();
    void OnClickAd();
    void OnCrossClicked();
    /// Reports the close, then destroys the view's object.
    void CloseCrossPromo(bool isClickedOnAd);
};

}  // namespace CrossPromoSDK
