#include "ui/WelcomeDialog.h"
#include "data/Profile.h"

#include "data/Configuration.h"
#include "data/SecurePlayerPrefs.h"
#include "data/SecurityManager.h"
#include "engine/Behaviour.h"
#include "engine/app/Application.h"

namespace ui {

using data::Profile;

// One pass over the template: a value that itself reads "{1}" stays as it is.
std::string WelcomeDialog::Format(std::string text, const std::string& zero, const std::string& one) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Near the end compare sees fewer than three characters and fails, so a cut-off "{0" is
        // copied as it stands. On a match, 2 plus the loop's own step skips the three characters.
        if (text.compare(i, 3, "{0}") == 0) {
            result += zero;
            i += 2;
        } else if (text.compare(i, 3, "{1}") == 0) {
            result += one;
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

// A flag that no longer reads was written when the dialog was first shown: the
// gift is not offered a second time, and the flag is written again so that
// the damage is reported this once.
bool WelcomeDialog::AlreadyWelcomed() {
    try {
        return Secure::SecurePlayerPrefs::GetInt(IS_WELCOME_KEY, 0, true) != 0;
    } catch (const Secure::SecureReadError& error) {
        engine::Debug::LogError(std::string(WELCOME_UNREADABLE_LOG) + error.what());
        Secure::SecurePlayerPrefs::SetInt(IS_WELCOME_KEY, 1, true);
        return true;
    }
}

bool WelcomeDialog::ShowDialog() {
    auto* configuration = RezavazOrod::Configuration::SharedInstance();
    if (!configuration || !configuration->IsWelcomeRewardAvailable()) return false;
    if (AlreadyWelcomed()) return false;
    if (welcomeText)
        welcomeText->text = Format(welcomeText->text, engine::Application::productName(),
                                   std::to_string(configuration->WelcomeReward()));
    gameObject().SetActive(true);
    Secure::SecurePlayerPrefs::SetInt(IS_WELCOME_KEY, 1, true);
    return true;
}

void WelcomeDialog::OnClaimClicked() {
    auto* configuration = RezavazOrod::Configuration::SharedInstance();
    if (configuration) Profile::AddCash(configuration->WelcomeReward());
    // Hidden before the event, so its handlers find the dialog already inactive.
    gameObject().SetActive(false);
    onDialogClosedEvent.Invoke();
}

}  // namespace ui
