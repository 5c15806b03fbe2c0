/*
 * Opens the consent question when forced or when the stored consent reads 0, and hands the answer
 * to the ads manager if there is one. Both answers close the dialog; opening the policy link
 * leaves it up so the player can still answer.
 */
#include "ui/PrivacyPolicyDialog.h"

#include "ads/AdKeysController.h"
#include "ads/AdsManager.h"
#include "engine/Behaviour.h"
#include "engine/app/Application.h"

namespace ui {

void PrivacyPolicyDialog::ShowDialog(bool isForced) {
    if (isForced || AdsSDK::AdsManager::StoredConsent(0) == 0)
        gameObject().SetActive(true);
}

void PrivacyPolicyDialog::OnYesAgreeClicked() {
    if (auto* ads = AdsSDK::AdsManager::SharedInstance()) ads->SetPersonalizedAds(true);
    gameObject().SetActive(false);
}

void PrivacyPolicyDialog::OnNoDisagreeClicked() {
    if (auto* ads = AdsSDK::AdsManager::SharedInstance()) ads->SetPersonalizedAds(false);
    gameObject().SetActive(false);
}

void PrivacyPolicyDialog::OnPrivacyPolicyClicked() { engine::Application::OpenURL(AdsSDK::AdKeysController::PrivacyURL); }

}  // namespace ui
