#include "ui/ExitDialog.h"

#include "ads/AdsManager.h"
#include "engine/app/Application.h"

bool ExitDialog::isShown() const { return !imagesRef.empty() && imagesRef.front() && imagesRef.front()->enabled(); }

void ExitDialog::ShowDialog() {
    for (auto& image : imagesRef)
        if (image) image->SetEnabled(true);
    for (auto& part : gameObjectsRef)
        if (part) part->SetActive(true);
    OnExitDialogShown.Invoke();
}

void ExitDialog::HideExitDialog() {
    for (auto& image : imagesRef)
        if (image) image->SetEnabled(false);
    for (auto& part : gameObjectsRef)
        if (part) part->SetActive(false);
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
