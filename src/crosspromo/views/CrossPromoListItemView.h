// One row of the More Games list: a promoted game's list picture, hidden
// until the list is shown; a tap opens the game's store page.
#pragma once

#include <optional>

#include "crosspromo/CrossPromoModel.h"
#include "crosspromo/LazyImageLoader.h"
#include "engine/Behaviour.h"
#include "engine/ui/Image.h"

namespace CrossPromoSDK {

class CrossPromoListItemView : public engine::Behaviour {
public:
    engine::Event<CrossPromoModel> OnCrossPromoListItemCached;
    engine::Event<CrossPromoModel> OnCrossPromoListItemShown;
    engine::Event<CrossPromoModel> OnCrossPromoListItemClicked;
    engine::Ref<LazyImageLoader> smartImage;
    std::optional<CrossPromoModel> Model;
    engine::Ref<engine::Image> image;

    void Awake() override;

    /// Names the row after the promotion's ID and loads its list picture.
    void InitAd(const CrossPromoModel& model);
    void OnImageLoadedHandler();
    void ShowAd();
    void OnClickAd();

private:
    engine::EventHandle imageHandle_ = 0;
};

}  // namespace CrossPromoSDK
