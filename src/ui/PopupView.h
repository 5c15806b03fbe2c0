// The game's one generic message box: a heading, a body and up to three
// buttons, each with its own title and callback. One popup object is reused
// for every message; Init fills it and the caller pushes it on the back stack.
#pragma once

#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace ui {

class PopupView : public engine::Behaviour {
public:
    /// Runs after its button was pressed and the popup popped off the back
    /// stack; receives the popup's own object. An empty function is an absent callback.
    using ButtonClickEvent = std::function<void(engine::GameObject& popup)>;

    engine::Ref<engine::Text> headingText;
    engine::Ref<engine::Text> bodyText;
    engine::Ref<engine::Button> leftButton;
    engine::Ref<engine::Button> middleButton;
    engine::Ref<engine::Button> rightButton;
    engine::Ref<engine::Text> leftButtonText;
    engine::Ref<engine::Text> middleButtonText;
    engine::Ref<engine::Text> rightButtonText;

    /// Fills the labels and wires the buttons, removing every earlier click
    /// listener of the three. The first button is always wired; the second and
    /// third are shown and wired when they have a title or a callback, and
    /// switched off otherwise. Does not show the popup.
    void Init(const std::string& heading, const std::string& body, const std::string& buttonTitle1,
              ButtonClickEvent buttonClickEvent1, const std::string& buttonTitle2, ButtonClickEvent buttonClickEvent2,
              const std::string& buttonTitle3, ButtonClickEvent buttonClickEvent3);
    /// Switches the popup's object off.
    void Hide();
    /// Destroys the popup's object.
    void Destroy();

private:
    void WireOptional(const engine::Ref<engine::Button>& button, const engine::Ref<engine::Text>& title,
                      const std::string& text, ButtonClickEvent callback);
    void Wire(const engine::Ref<engine::Button>& button, const engine::Ref<engine::Text>& title,
              const std::string& text, ButtonClickEvent callback);
};

}  // namespace ui
