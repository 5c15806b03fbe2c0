// A banner promotion: takes a promotion from the manager while active and
// shows its banner picture; a tap opens the game's store page and moves the
// banner on to another game.
#pragma once

#include <optional>

#include "crosspromo/CrossPromoModel.h"
#include "crosspromo/LazyImageLoader.h"
#include "engine/Behaviour.h"

namespace CrossPromoSDK {

class CrossPromoBannerAdView : public engine::Behaviour {
public:
    engine::Event<CrossPromoModel> OnCrossPromoBannerShown;
    engine::Event<CrossPromoModel> OnCrossPromoBannerClicked;
    engine::Ref<LazyImageLoader> smartImage;
    /// The promotion shown, or none.
    std::optional<CrossPromoModel> Model;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    /// With no model the view hides itself; otherwise loads the model's banner picture.
    void InitAd(const CrossPromoModel* model);
    void OnImageDisplayed();
    /// Bound to the banner's button.
    void OnClickAd();

private:
    engine::EventHandle imageHandle_ = 0;
};

}  // namespace CrossPromoSDK
