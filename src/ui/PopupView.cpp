// A press pops the back stack before the callback runs, so a callback that
// opens another screen or popup puts it over the screen that was under this one.
#include "ui/PopupView.h"

#include "engine/Behaviour.h"
#include "ui/BackStackController.h"

namespace ui {

void PopupView::Init(const std::string& heading, const std::string& body, const std::string& buttonTitle1,
                     ButtonClickEvent buttonClickEvent1, const std::string& buttonTitle2,
                     ButtonClickEvent buttonClickEvent2, const std::string& buttonTitle3,
                     ButtonClickEvent buttonClickEvent3) {
    if (headingText) headingText->text = heading;
    if (bodyText) bodyText->text = body;
    for (const engine::Ref<engine::Button>& button : {leftButton, middleButton, rightButton})
        if (button) button->onClick.RemoveAllListeners();
    Wire(leftButton, leftButtonText, buttonTitle1, std::move(buttonClickEvent1));
    WireOptional(middleButton, middleButtonText, buttonTitle2, std::move(buttonClickEvent2));
    WireOptional(rightButton, rightButtonText, buttonTitle3, std::move(buttonClickEvent3));
}

void PopupView::WireOptional(const engine::Ref<engine::Button>& button, const engine::Ref<engine::Text>& title,
                             const std::string& text, ButtonClickEvent callback) {
    if (text.empty() && !callback) {
        if (button) button->gameObject().SetActive(false);
        return;
    }
    Wire(button, title, text, std::move(callback));
    if (button) button->gameObject().SetActive(true);
}

// The handler belongs to this Init call: it keeps the call's callback and the
// popup, and the next Init removes it with every other listener.
void PopupView::Wire(const engine::Ref<engine::Button>& button, const engine::Ref<engine::Text>& title,
                     const std::string& text, ButtonClickEvent callback) {
    if (title) title->text = text;
    if (!button) return;
    engine::Ref<engine::GameObject> popup(&gameObject());
    button->onClick.AddListener(*this, [popup, callback = std::move(callback)] {
        BackStackController::SharedInstance()->PopScene();
        if (callback && popup) callback(*popup);
    });
}

void PopupView::Hide() { gameObject().SetActive(false); }

void PopupView::Destroy() { engine::Destroy(gameObject()); }

}  // namespace ui
