// The exit question of the main menu, with cross-promotion slots and a
// more-games button. Shown by enabling its images and parts, not by activating
// its own object, so that the promotion views inside keep running.
#pragma once

#include <vector>

#include "crosspromo/views/CrossPromoExitAdView.h"
#include "engine/Behaviour.h"
#include "engine/ui/Image.h"

namespace ui {

class ExitDialog : public engine::Behaviour, public CrossPromoSDK::ExitDialogShownSource {
public:
    /// Called each time the dialog is shown.
    engine::Event<> OnExitDialogShown;
    /// The first image's enabled state is the dialog's visibility.
    std::vector<engine::Ref<engine::Image>> imagesRef;
    std::vector<engine::Ref<engine::GameObject>> gameObjectsRef;
    /// The promotion slots, filled afresh by the cross-promotion manager when the dialog first
    /// becomes active and each time it is hidden.
    std::vector<engine::Ref<engine::GameObject>> promotionSlots;

    void Start() override;
    engine::Event<>& ExitDialogShown() override { return OnExitDialogShown; }

    void ToggleExitDialog();
    void ShowDialog();
    void HideExitDialog();
    void OnYesClicked();
    void OnNoClicked();
    void OnMoreGamesClicked();

    bool isShown() const;
};

}  // namespace ui
