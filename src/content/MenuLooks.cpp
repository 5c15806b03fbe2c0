/*
 * Gives the finished menu hierarchy its colours and entrance animations, without building any
 * screens of its own. ApplyMenuLooks finds elements by their names under the canvas, while
 * ApplyDialogLooks treats one dialog handed to it directly; both rely on DimWithCard for the
 * backdrop and card. Elements that are not found are skipped silently, so renaming an object in
 * the scene builder drops its look without an error. Both functions add components and child
 * objects, so they are meant to run once per hierarchy.
 */
#include "content/MenuLooks.h"

#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/scene/Transform.h"
#include "platform/tween/TweenArgs.h"
#include "ui/SlideInAnimation.h"
#include "ui/TweenAnimations.h"
#include "content/UiBuild.h"

using ui::BounceInAnimation;
using ui::ScaleAnimation;
using ui::SlideInAnimation;

namespace content {
namespace {

const glm::vec4 PLAY_GREEN{0.30f, 0.72f, 0.36f, 1.0f};
const glm::vec4 BACKDROP{0.0f, 0.0f, 0.0f, 0.55f};
const glm::vec4 CARD{0.93f, 0.94f, 0.96f, 1.0f};
const glm::vec4 SCREEN{0.47f, 0.54f, 0.62f, 1.0f};

// Path is relative to the parent, with a slash between levels, as in "MainMenu/PlayButton". Gives
// null when nothing matches, which callers test before styling.
engine::GameObject* Child(engine::GameObject& parent, const std::string& path) {
    engine::Transform* found = parent.transform().Find(path);
    return found ? &found->gameObject() : nullptr;
}

/// Pops in from nothing every time it is opened.
void PopIn(engine::GameObject& element) {
    element.transform().SetLocalScale(glm::vec3(0.0f));
    element.AddComponent<BounceInAnimation>();
}

/// The dialog's own backdrop dims what lies below, and a card sits behind its content.
void DimWithCard(engine::GameObject& dialog, glm::vec2 card, glm::vec2 cardCentre = {0, 0}) {
    if (auto* own = dialog.GetComponent<engine::Image>()) {
        own->color = BACKDROP;
    } else {
        auto& shade = MakeImage("Backdrop", dialog, {0, 0}, REFERENCE_SIZE * 2.0f);
        shade.color = BACKDROP;
        shade.gameObject().transform().SetAsFirstSibling();
    }
    auto& panel = MakeImage("Card", dialog, cardCentre, card);
    panel.color = CARD;
    // Sibling order decides what lies behind what. With the dialog's own Image as backdrop the
    // card goes to index 0; with a "Backdrop" child at index 0 it goes to 1, above the shade but
    // still behind the content.
    panel.gameObject().transform().SetSiblingIndex(dialog.GetComponent<engine::Image>() ? 0 : 1);
    // The card pops in; the backdrop covers the screen at once, so nothing below takes a tap meanwhile.
    PopIn(panel.gameObject());
}


}  // namespace

// Call after the screens exist. The first loop paints each canvas child that has an Image in
// SCREEN, so the dialog and loading colours must be set after it or they would be overwritten.
void ApplyMenuLooks(engine::GameObject& canvas) {
    // Full screens hide what lies below them behind the menus' own colour.
    for (engine::Transform* screen : canvas.transform().children())
        if (auto* own = screen->gameObject().GetComponent<engine::Image>()) own->color = SCREEN;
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
            DimWithCard(*dialog, {1500, 760});
        }
    if (auto* popup = Child(canvas, "Popup")) {
        DimWithCard(*popup, {1000, 600});
        if (auto* panel = Child(*popup, "Panel")) PopIn(*panel);
    }
    if (auto* exit = Child(canvas, "ExitDialog"))
        if (auto* shade = exit->GetComponent<engine::Image>()) shade->color = {0.90f, 0.91f, 0.93f, 0.94f};
    if (auto* loading = Child(canvas, "LoadingPanel")) {
        if (auto* own = loading->GetComponent<engine::Image>()) own->color = {0.16f, 0.19f, 0.24f, 1.0f};
        // The single-value vec4 fills all four components, so the label becomes near-white with an
        // alpha of 0.95.
        if (auto* text = Child(*loading, "Text"))
            if (auto* label = text->GetComponent<engine::Text>()) label->color = glm::vec4(0.95f);
    }
}

/// The kept dialogs that are roots of their own.
void ApplyDialogLooks(engine::GameObject& dialog, glm::vec2 card, glm::vec2 cardCentre) {
    DimWithCard(dialog, card, cardCentre);
}

}  // namespace content
