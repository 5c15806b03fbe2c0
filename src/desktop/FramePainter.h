// One whole frame of the game as a picture: the mission's 3D view when the
// scene has a main camera (else the menus' backdrop), the overlays, every
// screen-space canvas, the minimap, and the ads the stand-in networks show. Needs no display: the window presents
// this picture, tests and benchmarks can paint it headless.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/image/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "desktop/Canvas2D.h"
#include "desktop/TextPainter.h"
#include "desktop/UiPainter.h"
#include "desktop/WorldPainter.h"

namespace desktop {

class FramePainter {
public:
    /// The menus' backdrop, behind screens that have no camera.
    static constexpr glm::vec4 BACKDROP{0.47f, 0.54f, 0.62f, 1.0f};

    FramePainter(int width, int height);

    /// Empty when the fonts opened.
    const std::string& error() const { return text_.error(); }
    /// Paints the engine's present frame.
    void Paint(engine::Engine& engine, const PointerLook& pointer = {});
    const engine::Texture2D& frame() const { return frame_; }
    /// The same picture for a presenter that reads it in place; its pixels stay where they are for the painter's life.
    engine::Texture2D& frame() { return frame_; }
    int width() const { return frame_.Width(); }
    int height() const { return frame_.Height(); }
    const WorldPainter& world() const { return world_; }

private:
    engine::Texture2D frame_;
    TextPainter text_;
    WorldPainter world_;
    std::vector<UiElement> elements_;  // this frame's only: objects may go before the next
};

}  // namespace desktop
