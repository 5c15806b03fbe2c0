// The welcome dialog: once per installation it offers the welcome reward in cash.
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/ui/Text.h"

namespace ui {

class WelcomeDialog : public engine::Behaviour {
public:
    /// Called after the reward has been claimed.
    engine::Event<> onDialogClosedEvent;
    /// Its scene text is the template: {0} the product name, {1} the reward.
    engine::Ref<engine::Text> welcomeText;

    /// Shows the dialog unless the reward is off or it was shown before; whether it was shown.
    bool ShowDialog();
    void OnClaimClicked();

    /// The template with {0} and {1} replaced, every time they occur.
    static std::string Format(std::string text, const std::string& zero, const std::string& one);

    static constexpr const char* IS_WELCOME_KEY = "is_welcome";
    static constexpr const char* WELCOME_UNREADABLE_LOG = "Stored welcome flag cannot be read; taken as welcomed and written again: ";

private:
    static bool AlreadyWelcomed();
};

}  // namespace ui
