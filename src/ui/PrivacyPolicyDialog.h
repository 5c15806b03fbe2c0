// The privacy question: consent to personalised ads, asked until answered,
// and a link to the privacy policy.
#pragma once

#include "engine/Behaviour.h"

namespace ui {

class PrivacyPolicyDialog : public engine::Behaviour {
public:
    /// Shows the dialog when forced or when the player has never answered.
    void ShowDialog(bool isForced);
    void OnYesAgreeClicked();
    void OnNoDisagreeClicked();
    void OnPrivacyPolicyClicked();
};

}  // namespace ui
