/*
 * Switches the exit question on and off and passes its clicks on: yes quits, no hides, more games
 * goes to the ads manager. No separate flag records visibility; toggling reads it back from the
 * first image. The promotion slots are requested at start and again after each hide, so the
 * request for the next opening is made before the player asks for it.
 */
#include "ui/ExitDialog.h"

#include "ads/AdsManager.h"
#include "crosspromo/CrossPromoManager.h"
#include "engine/app/Application.h"

namespace ui {

namespace {

void FillPromotionSlots(const std::vector<engine::Ref<engine::GameObject>>& slots) {
    if (auto* crossPromo = CrossPromoSDK::CrossPromoManager::SharedInstance()) crossPromo->CacheExitCrossPromos(slots);
}

}  // namespace

void ExitDialog::Start() { FillPromotionSlots(promotionSlots); }

// With no images, or with the first one destroyed, the dialog counts as hidden, and a toggle then
// shows it.
bool ExitDialog::isShown() const { return !imagesRef.empty() && imagesRef.front() && imagesRef.front()->enabled(); }

void ExitDialog::ShowDialog() {
    for (auto& image : imagesRef)
        if (image) image->SetEnabled(true);
    for (auto& part : gameObjectsRef)
        if (part) part->SetActive(true);
    // Raised last, so listeners find the images and parts already switched on.
    OnExitDialogShown.Invoke();
}

void ExitDialog::HideExitDialog() {
    for (auto& image : imagesRef)
        if (image) image->SetEnabled(false);
    for (auto& part : gameObjectsRef)
        if (part) part->SetActive(false);
    // The next opening shows other games.
    FillPromotionSlots(promotionSlots);
}

void ExitDialog::ToggleExitDialog() {
    if (isShown()) HideExitDialog();
    else ShowDialog();
}

void ExitDialog::OnYesClicked() { engine::Application::Quit(); }

void ExitDialog::OnNoClicked() { HideExitDialog(); }

void ExitDialog::OnMoreGamesClicked() {
    if (auto* ads = AdsSDK::AdsManager::SharedInstance()) ads->ShowMoreGames();
}

}  // namespace ui
