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

/// A root canvas of the reference size.
engine::GameObject& MakeCanvas(const std::string& name, engine::GameObject* parent = nullptr);
/// A full-screen screen under parent, traced (its showing and hiding is in the trace).
engine::GameObject& MakeScreen(const std::string& name, engine::GameObject& parent);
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
