/*
 * Finds what lies under a point by testing the rectangles of graphics, then climbs from the
 * graphic to a control. ScreenRect turns a RectTransform into corners, GraphicAt picks the topmost
 * graphic containing the point, SelectableAt maps it to its control, and ReachableByTap runs that
 * chain at a control's own centre.
 */
#include "engine/ui/Raycast.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

struct Corners {
    glm::vec2 min;
    glm::vec2 max;
};

Corners ScreenRect(const RectTransform& rect) {
    const RectTransform::Rect local = rect.rect();
    const glm::vec3 pivot = rect.transform().position();
    const glm::vec3 scale = rect.transform().lossyScale();
    // A negative scale swaps the two corners, which the min and max below put back in order: pivot
    // x 10, local x -50, width 100 and scale -1 give a.x 60 and b.x -40.
    const glm::vec2 a{pivot.x + local.x * scale.x, pivot.y + local.y * scale.y};
    const glm::vec2 b{a.x + local.width * scale.x, a.y + local.height * scale.y};
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

}  // namespace

glm::vec2 ScreenCentre(const RectTransform& rect) {
    const Corners corners = ScreenRect(rect);
    return (corners.min + corners.max) * 0.5f;
}

Graphic* GraphicAt(glm::vec2 point) {
    Graphic* top = nullptr;
    int topOrder = 0;
    // Depth first in build order is drawing order within one sorting order, so a later
    // hit of the same or a higher order is drawn over the earlier one.
    CurrentWorld().ForEachActive([&](GameObject& object) {
        for (Graphic* graphic : object.GetComponents<Graphic>()) {
            if (!graphic->raycastTarget || !graphic->isActiveAndEnabled()) continue;
            const RectTransform* rect = graphic->rectTransform();
            Canvas* canvas = object.GetComponentInParent<Canvas>();
            if (!rect || !canvas) continue;
            // The root decides both mode and order; the sortingOrder of a nested canvas is not
            // consulted.
            Canvas& root = canvas->rootCanvas();
            if (root.renderMode == Canvas::RenderMode::WorldSpace) continue;
            const Corners corners = ScreenRect(*rect);
            if (point.x < corners.min.x || point.x > corners.max.x || point.y < corners.min.y || point.y > corners.max.y)
                continue;
            if (!top || root.sortingOrder >= topOrder) {
                top = graphic;
                topOrder = root.sortingOrder;
            }
        }
        return true;
    });
    return top;
}

Selectable* SelectableAt(glm::vec2 point) {
    Graphic* hit = GraphicAt(point);
    if (!hit) return nullptr;
    // The nearest control settles it: one that is not interactable gives nullptr, with no fallback
    // to a control higher up or behind.
    Selectable* control = hit->gameObject().GetComponentInParent<Selectable>();
    return control && control->IsInteractable() ? control : nullptr;
}

bool ReachableByTap(const Selectable& control) {
    if (!control.IsInteractable()) return false;
    const RectTransform* rect = control.gameObject().GetComponent<RectTransform>();
    // False as well when the topmost graphic at the centre leads to another control.
    return rect && SelectableAt(ScreenCentre(*rect)) == &control;
}

}  // namespace engine
