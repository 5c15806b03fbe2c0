// Small builders for the scenes' UI trees, so that every screen, label and
// button carries layout a renderer can draw (reference size 1920 x 1080).
#pragma once

#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace content {

inline constexpr glm::vec2 REFERENCE_SIZE{1920.0f, 1080.0f};

/// Drawing order of the game's canvases (higher is drawn over lower).
inline constexpr int MISSION_HUD_ORDER = 0;
inline constexpr int TUTORIAL_ORDER = 1;
inline constexpr int MENU_ORDER = 10;    // the menu controller's screens, result screens over the mission
inline constexpr int DIALOG_ORDER = 20;  // the kept dialogs of their own (rate us, daily reward)

/// A root canvas of the reference size, drawn in that order.
engine::GameObject& MakeCanvas(const std::string& name, engine::GameObject* parent = nullptr, int sortingOrder = 0);

/// Whether a screen stops taps from reaching what lies below it.
enum class Backdrop {
    Blocking,  // a full-screen backdrop: nothing below can be pressed while it shows
    None,      // a frame or banner only: taps pass through where it draws nothing
};
/// A full-screen screen under parent, traced (its showing and hiding is in the trace).
engine::GameObject& MakeScreen(const std::string& name, engine::GameObject& parent, Backdrop backdrop = Backdrop::Blocking);
/// A rectangle centred at position (from the parent's centre) of that size.
engine::GameObject& MakeRect(const std::string& name, engine::GameObject& parent, glm::vec2 position, glm::vec2 size);
engine::Text& MakeLabel(const std::string& name, engine::GameObject& parent, const std::string& text,
                        glm::vec2 position, glm::vec2 size = {400, 60});
engine::Image& MakeImage(const std::string& name, engine::GameObject& parent, glm::vec2 position, glm::vec2 size);
/// A button with a label child "Text"; onClick belongs to owner, so it stops with it.
engine::Button& MakeButton(const std::string& name, engine::GameObject& parent, const std::string& label,
                           glm::vec2 position, const engine::Object& owner, std::function<void()> onClick,
                           glm::vec2 size = {360, 110});

}  // namespace content
