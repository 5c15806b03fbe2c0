/*
 * Composes one picture back to front: world or backdrop, overlay, interface, minimap, then ads,
 * which therefore lie over the rest.
 */
#include "desktop/FramePainter.h"

#include <algorithm>

#include "desktop/AdPainter.h"

namespace desktop {

FramePainter::FramePainter(int width, int height) : frame_(std::max(1, width), std::max(1, height), "frame") {}

void FramePainter::Paint(engine::Engine& engine, const PointerLook& pointer) {
    Canvas2D canvas(frame_);
    if (!world_.PaintWorld(canvas, engine.world())) canvas.Clear(BACKDROP);
    world_.PaintOverlay(canvas);
    elements_ = CollectUi(engine.world(), width(), height());
    PointerLook look = pointer;
    // A negative x means no pointer position, so nothing is hovered.
    look.hovered = look.at.x >= 0 ? SelectableAt(elements_, look.at) : nullptr;
    PaintUi(canvas, text_, elements_, look);
    world_.PaintMinimap(canvas, SafeArea(width(), height()));
    PaintAds(canvas, text_, pointer.warnEarlyClose);
}

}  // namespace desktop
