// One promotion slot of the exit dialog: the game's icon and title, filled by
// the manager each time the dialog is prepared; it reports itself shown when
// the dialog next shows.
#pragma once

#include <optional>

#include "crosspromo/CrossPromoModel.h"
#include "crosspromo/LazyImageLoader.h"
#include "engine/Behaviour.h"
#include "engine/ui/Text.h"

namespace CrossPromoSDK {

/// What the exit dialog offers its promotion slots: the list of handlers called each time it shows.
/// The dialog lives above this library, so the slots find it through this face on a parent object.
class ExitDialogShownSource {
public:
    virtual ~ExitDialogShownSource() = default;
    virtual engine::Event<>& ExitDialogShown() = 0;
};

class CrossPromoExitAdView : public engine::Behaviour {
public:
    engine::Event<CrossPromoModel> OnCrossPromoExitAdShown;
    engine::Event<CrossPromoModel> OnCrossPromoExitAdClicked;
    engine::Event<CrossPromoModel> OnCrossPromoExitAdCached;
    engine::Ref<engine::Text> gameTitle;
    engine::Ref<LazyImageLoader> smartImage;
    std::optional<CrossPromoModel> Model;

    void Start() override;

    /// With no model the slot is deactivated; otherwise it is activated, titled and loads the icon.
    void InitAd(const CrossPromoModel* model);
    void OnAdShown();
    void OnExitDialogDisplayedEvent();
    void OnClickAd();

private:
    engine::EventHandle imageHandle_ = 0;
    engine::Event<>::Connection dialogShown_;
};

}  // namespace CrossPromoSDK
