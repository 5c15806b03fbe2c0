// The interface on screen: every active screen-space canvas, lowest sorting
// order first and then in hierarchy order, each element placed from its rect
// transform (anchors, pivot, size, scale, rotation) against the canvas's
// reference size scaled to the frame; and what a tap at a point reaches.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/Behaviour.h"
#include "engine/scene/World.h"
#include "engine/ui/Selectable.h"
#include "desktop/Canvas2D.h"
#include "desktop/TextPainter.h"

namespace desktop {

struct UiElement {
    engine::GameObject* object = nullptr;
    Quad quad;
    /// Screen pixels per canvas unit along the element's own y axis (its text size).
    float pixelScale = 1.0f;
    /// The product of the canvas groups' alphas above it.
    float alpha = 1.0f;
};

/// Where the pointer is, for the buttons' hover and pressed looks.
struct PointerLook {
    /// Screen pixels; negative: no pointer over the frame (or the cursor is locked).
    glm::vec2 at{-1.0f};
    const engine::Selectable* pressed = nullptr;
    /// Filled in by the painter from `at`.
    const engine::Selectable* hovered = nullptr;
    /// The close button of a rewarded video was pressed once before its end.
    bool warnEarlyClose = false;
};

/// The elements of this frame in drawing order (valid until the scene changes), every canvas
/// laid out inside the frame's safe area (clear of the banners shown now).
std::vector<UiElement> CollectUi(const engine::World& world, int width, int height);

/// The control a tap at `point` reaches: the topmost element under it that
/// takes taps decides; its control (on it or a parent) if interactable, else none.
engine::Selectable* SelectableAt(const std::vector<UiElement>& elements, glm::vec2 point);

void PaintUi(Canvas2D& canvas, TextPainter& text, const std::vector<UiElement>& elements, const PointerLook& pointer);

}  // namespace desktop
