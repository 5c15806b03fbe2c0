#include "content/MenuLooks.h"

#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/tween/TweenArgs.h"
#include "ui/SlideInAnimation.h"
#include "ui/TweenAnimations.h"
#include "content/UiBuild.h"

namespace content {
namespace {

const glm::vec4 PLAY_GREEN{0.30f, 0.72f, 0.36f, 1.0f};
const glm::vec4 BACKDROP{0.0f, 0.0f, 0.0f, 0.55f};
const glm::vec4 CARD{0.93f, 0.94f, 0.96f, 1.0f};
constexpr int MENU_ORDER = 10;
constexpr int DIALOG_ORDER = 20;

engine::GameObject* Child(engine::GameObject& parent, const std::string& path) {
    engine::Transform* found = parent.transform().Find(path);
    return found ? &found->gameObject() : nullptr;
}

/// A dimmed backdrop over the whole screen and a card behind the dialog's content, drawn first.
void Backdrop(engine::GameObject& dialog, glm::vec2 card) {
    auto& shade = MakeImage("Backdrop", dialog, {0, 0}, REFERENCE_SIZE * 2.0f);
    shade.color = BACKDROP;
    auto& panel = MakeImage("Card", dialog, {0, 0}, card);
    panel.color = CARD;
    panel.gameObject().transform().SetAsFirstSibling();
    shade.gameObject().transform().SetAsFirstSibling();
}

/// Pops in from nothing every time it is opened.
void PopIn(engine::GameObject& element) {
    element.transform().localScale = glm::vec3(0.0f);
    element.AddComponent<BounceInAnimation>();
}

}  // namespace

void ApplyMenuLooks(engine::GameObject& canvas) {
    // The menus' screens (pause, results) come above a mission's HUD, the kept dialogs above them.
    if (auto* own = canvas.GetComponent<engine::Canvas>()) own->sortingOrder = MENU_ORDER;
    if (auto* play = Child(canvas, "MainMenu/PlayButton")) {
        if (auto* image = play->GetComponent<engine::Image>()) image->color = PLAY_GREEN;
        auto& pulse = play->AddComponent<ScaleAnimation>();
        pulse.scaleMultiplier = 1.06f;
        pulse.loopType = platform::tween::LoopType::PingPong;
    }
    if (auto* title = Child(canvas, "MainMenu/Title")) {
        if (auto* text = title->GetComponent<engine::Text>()) {
            text->fontSize = 72;
            text->fontStyle = engine::FontStyle::Bold;
        }
    }
    for (engine::Transform* screen : canvas.transform().children())
        if (auto* title = Child(screen->gameObject(), "Title")) title->AddComponent<SlideInAnimation>();
    for (const char* name : {"WelcomeDialog", "PrivacyPolicyDialog"})
        if (auto* dialog = Child(canvas, name)) {
            Backdrop(*dialog, {1500, 760});
            PopIn(*dialog);
        }
    if (auto* popup = Child(canvas, "Popup")) {
        Backdrop(*popup, {1000, 600});
        if (auto* panel = Child(*popup, "Panel")) PopIn(*panel);
    }
    if (auto* exit = Child(canvas, "ExitDialog"))
        if (auto* shade = exit->GetComponent<engine::Image>()) shade->color = {0.90f, 0.91f, 0.93f, 0.94f};
    if (auto* loading = Child(canvas, "LoadingPanel")) {
        auto& cover = MakeImage("Cover", *loading, {0, 0}, REFERENCE_SIZE * 2.0f);
        cover.color = {0.16f, 0.19f, 0.24f, 1.0f};
        cover.gameObject().transform().SetAsFirstSibling();
        if (auto* text = Child(*loading, "Text"))
            if (auto* label = text->GetComponent<engine::Text>()) label->color = glm::vec4(0.95f);
    }
}

/// The kept dialogs that are roots of their own.
void ApplyDialogLooks(engine::GameObject& dialog, glm::vec2 card) {
    if (auto* canvas = dialog.GetComponentInParent<engine::Canvas>()) canvas->sortingOrder = DIALOG_ORDER;
    Backdrop(dialog, card);
    PopIn(dialog);
}

}  // namespace content
