// The exit question of the main menu, with cross-promotion slots and a
// more-games button. Shown by enabling its images and parts, not by activating
// its own object, so that the promotion views inside keep running.
#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/ui/Image.h"

class ExitDialog : public engine::Behaviour {
public:
    /// Called each time the dialog is shown.
    engine::Event<> OnExitDialogShown;
    /// The first image's enabled state is the dialog's visibility.
    std::vector<engine::Ref<engine::Image>> imagesRef;
    std::vector<engine::Ref<engine::GameObject>> gameObjectsRef;
    /// The promotion slots; the cross-promotion manager fills them once it keeps a catalogue.
    std::vector<engine::Ref<engine::GameObject>> promotionSlots;

    void ToggleExitDialog();
    void ShowDialog();
    void HideExitDialog();
    void OnYesClicked();
    void OnNoClicked();
    void OnMoreGamesClicked();

    bool isShown() const;
};
