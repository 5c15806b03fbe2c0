// A pulsing icon that promotes one fixed game (a setting of the view); its
// picture and title come from its template.
#pragma once

#include <optional>
#include <string>

#include "crosspromo/CrossPromoModel.h"
#include "crosspromo/LazyImageLoader.h"
#include "engine/Behaviour.h"
#include "engine/ui/Text.h"

namespace CrossPromoSDK {

class CrossPromoIconAdView : public engine::Behaviour {
public:
    engine::Event<CrossPromoModel> OnCrossPromoIconShown;
    engine::Event<CrossPromoModel> OnCrossPromoIconClicked;
    engine::Ref<engine::Text> gameTitle;
    engine::Ref<LazyImageLoader> smartImage;
    engine::Ref<engine::GameObject> loadingText;
    std::optional<CrossPromoModel> Model;
    /// The application identifier whose store page a tap opens.
    std::string promotedApplicationID;

    static constexpr float PULSE_SCALE = 1.1f;
    static constexpr float PULSE_SECONDS = 0.75f;

    /// Starts the pulse.
    void OnEnable() override;
    /// Asks the manager for a registration; hides the view when there is none.
    void ChangeAd();
    /// Reports the click to analytics and opens the fixed store page.
    void OnClickAd();
    /// The icon keeps its template's promotion.
    void InitAd(const CrossPromoModel*) {}
    void OnImageDisplayed() {}
};

}  // namespace CrossPromoSDK
