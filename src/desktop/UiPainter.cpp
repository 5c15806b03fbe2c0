/*
 * Flattens the active UI tree into a list of screen-space elements, then paints that list or
 * searches it for the control under a point. CollectUi finds the root canvases, sorts them, fits
 * each into the safe area and has Collect add its objects, parents before children. PaintUi walks
 * the list forwards, so later elements cover earlier ones, and SelectableAt walks it backwards to
 * meet the topmost first. The elements point at live scene objects, so a list must be used before
 * any of them is destroyed.
 */
#include "desktop/UiPainter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

#include "desktop/AdPainter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace desktop {
namespace {

struct CanvasView {
    glm::mat4 toCanvas;  // world to the canvas's own space
    glm::vec2 center;    // where the canvas's pivot lands on screen
    float scale;         // screen pixels per canvas unit
};

// Depth first, stopping at the first enabled canvas on each branch. A world-space canvas ends its
// branch as well, so nothing beneath it is collected. A disabled canvas does not, and an enabled
// one below it can become a root.
void FindRootCanvases(engine::GameObject& object, std::vector<engine::Canvas*>& out) {
    if (!object.activeInHierarchy()) return;
    if (auto* canvas = object.GetComponent<engine::Canvas>(); canvas && canvas->enabled()) {
        if (canvas->renderMode != engine::Canvas::RenderMode::WorldSpace) out.push_back(canvas);
        return;  // nested canvases draw with their root
    }
    for (engine::Transform* child : object.transform().children()) FindRootCanvases(child->gameObject(), out);
}

// An inactive object hides its whole subtree. One without a RectTransform adds no element, but its
// children are still visited.
void Collect(engine::GameObject& object, const CanvasView& view, std::vector<UiElement>& out) {
    if (!object.activeInHierarchy()) return;
    if (auto* rect = object.GetComponent<engine::RectTransform>()) {
        const glm::mat4 local = view.toCanvas * object.transform().localToWorldMatrix();
        const engine::RectTransform::Rect r = rect->rect();
        // Counter-clockwise from the lower left, with y pointing up as in the canvas's own space.
        const glm::vec2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
        UiElement element;
        element.object = &object;
        for (int i = 0; i < 4; ++i) {
            const glm::vec4 p = local * glm::vec4(corners[i], 0.0f, 1.0f);
            // Screen y runs downwards, hence the minus: with the centre at (400, 300) and scale 2,
            // canvas point (10, 20) lands on (420, 260).
            element.quad.corner[i] = view.center + glm::vec2(p.x, -p.y) * view.scale;
        }
        // The length of the matrix's y axis is the object's vertical scale; PaintUi multiplies
        // font sizes by it.
        element.pixelScale = glm::length(glm::vec3(local[1])) * view.scale;
        element.alpha = engine::CanvasGroup::AlphaAt(object);
        out.push_back(element);
    }
    for (engine::Transform* child : object.transform().children()) Collect(child->gameObject(), view, out);
}

// The looks of a control: normal, hovered, pressed, not interactable.
glm::vec4 ControlTint(const engine::Selectable& control, const PointerLook& pointer) {
    // The order sets the priority: a disabled look beats pressed, and pressed beats hovered.
    if (!control.IsInteractable()) return {0.62f, 0.62f, 0.62f, 0.55f};
    if (pointer.pressed == &control) return {0.70f, 0.70f, 0.72f, 1.0f};
    if (pointer.hovered == &control) return {0.93f, 0.96f, 1.0f, 1.0f};
    return glm::vec4(1.0f);
}

void PaintImage(Canvas2D& canvas, const UiElement& element, const engine::Image& image, glm::vec4 tint) {
    glm::vec4 color = image.color * tint;
    color.a *= element.alpha;
    TextureWindow window;
    if (image.sprite) {
        const auto& texture = image.sprite->GetTexture();
        const auto rect = image.sprite->GetRect();
        // Tested before the width and height are used as divisors.
        if (texture && !texture->Empty()) {
            window.texture = texture.get();
            const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
            // The sprite's rectangle counts y from the bottom and the window from the top: the
            // lowest 25 rows of a texture 100 high become v 0.75 to 1.
            window.uvMin = {rect.x / w, 1.0f - (rect.y + rect.height) / h};
            window.uvMax = {(rect.x + rect.width) / w, 1.0f - rect.y / h};
        }
    }
    // The part of the quad to fill, as fractions of its sides. At a fill of 0.25, origin 0 covers
    // 0 to 0.25 and origin 1 covers 0.75 to 1.
    glm::vec2 from(0.0f), to(1.0f);
    if (image.type == engine::Image::Type::Filled) {
        const float fill = image.fillAmount();
        const bool vertical = image.fillMethod == engine::Image::FillMethod::Vertical;
        // Radial fills are drawn as a horizontal sweep: the bars of this game are straight.
        const int axis = vertical ? 1 : 0;
        if (image.fillOrigin == 1) from[axis] = 1.0f - fill;
        else to[axis] = fill;
    }
    canvas.FillQuad(element.quad, color, window, from, to);
}

void PaintOutline(Canvas2D& canvas, const Quad& quad, glm::vec4 color) {
    for (int i = 0; i < 4; ++i) canvas.Line(quad.corner[i], quad.corner[(i + 1) % 4], color, 2.0f);
}

}  // namespace

// The result is in paint order, back to front, which both PaintUi and SelectableAt depend on.
std::vector<UiElement> CollectUi(const engine::World& world, int width, int height) {
    std::vector<engine::Canvas*> canvases;
    for (engine::GameObject* root : world.roots()) FindRootCanvases(*root, canvases);
    // Stable, so canvases with equal sortingOrder keep their order in the hierarchy.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const engine::Canvas* a, const engine::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UiElement> elements;
    const glm::vec4 area = SafeArea(width, height);
    for (engine::Canvas* canvas : canvases) {
        const auto* rect = canvas->GetComponent<engine::RectTransform>();
        // A canvas without a rectangle takes the safe area's size, which makes its scale 1.
        const glm::vec2 size = rect ? rect->rect().size() : glm::vec2(area.z - area.x, area.w - area.y);
        // Written as a negation so that NaN is refused along with zero and negative sizes, all
        // unusable as divisors below.
        if (!(size.x > 0) || !(size.y > 0)) continue;
        CanvasView view;
        // Undoing the canvas's own transform makes its position and scale in the world irrelevant
        // to where it appears on screen.
        view.toCanvas = glm::inverse(canvas->transform().localToWorldMatrix());
        // The smaller ratio keeps all of the canvas visible: 800x600 in an area of 1600x900 gets
        // min(2, 1.5) = 1.5 and leaves 200 pixels free on either side.
        view.scale = std::min((area.z - area.x) / size.x, (area.w - area.y) / size.y);
        const glm::vec2 pivot = rect ? rect->pivot() : glm::vec2(0.5f);
        // The canvas's rectangle fills the safe area (letterboxed when the shapes differ).
        const glm::vec2 middle{(area.x + area.z) * 0.5f, (area.y + area.w) * 0.5f};
        // Element positions are relative to the pivot, so a pivot off the middle shifts the
        // centre; pivot (0, 0) puts it at the lower left corner of the fitted rectangle.
        view.center = middle + (pivot - 0.5f) * size * view.scale * glm::vec2(1, -1);
        Collect(canvas->gameObject(), view, elements);
    }
    return elements;
}

// The topmost raycast target under the point decides alone. If it leads to no control, or to one
// that is not interactable, the answer is null and whatever lies behind it stays blocked.
engine::Selectable* SelectableAt(const std::vector<UiElement>& elements, glm::vec2 point) {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        engine::GameObject& object = *it->object;
        bool target = false;
        for (engine::Graphic* graphic : object.GetComponents<engine::Graphic>())
            if (graphic->enabled() && graphic->raycastTarget) target = true;
        if (!target || !engine::CanvasGroup::RaycastsReach(object) || !it->quad.Contains(point)) continue;
        // The search goes up the parents, so hitting the label inside a button finds the button.
        engine::Selectable* control = object.GetComponentInParent<engine::Selectable>();
        return control && control->IsInteractable() ? control : nullptr;
    }
    return nullptr;
}

void PaintUi(Canvas2D& canvas, TextPainter& text, const std::vector<UiElement>& elements, const PointerLook& pointer) {
    for (const UiElement& element : elements) {
        engine::GameObject& object = *element.object;
        const engine::Selectable* control = object.GetComponent<engine::Selectable>();
        // Parts of a control without a Selectable of their own take the look of the one above
        // them, so a button's icon darkens with it.
        const engine::Selectable* owner = control ? control : object.GetComponentInParent<engine::Selectable>();
        const glm::vec4 tint = owner ? ControlTint(*owner, pointer) : glm::vec4(1.0f);
        if (auto* image = object.GetComponent<engine::Image>(); image && image->enabled()) {
            PaintImage(canvas, element, *image, tint);
            if (control && !image->sprite) PaintOutline(canvas, element.quad, {0.25f, 0.28f, 0.33f, element.alpha});
        }
        if (auto* toggle = object.GetComponent<engine::Toggle>(); toggle && toggle->enabled()) {
            const glm::vec4 box = element.quad.Bounds();
            // Half the shorter side: a toggle of 200x40 gets a box of 20 pixels, set in 6 from the
            // left and centred vertically.
            const float side = std::min(box.w - box.y, box.z - box.x) * 0.5f;
            const glm::vec2 lo{box.x + side * 0.3f, (box.y + box.w - side) / 2};
            canvas.FillRect(lo, lo + side, glm::vec4(0.95f, 0.95f, 0.95f, element.alpha) * tint);
            // Listed from the lower left like the corners in Collect, with the larger y being the
            // lower edge on screen.
            PaintOutline(canvas, Quad{{{lo.x, lo.y + side}, {lo.x + side, lo.y + side}, {lo.x + side, lo.y}, lo}},
                         {0.2f, 0.2f, 0.2f, element.alpha});
            if (toggle->isOn())
                canvas.FillRect(lo + side * 0.22f, lo + side * 0.78f, glm::vec4(0.15f, 0.55f, 0.25f, element.alpha));
        }
        if (auto* label = object.GetComponent<engine::Text>(); label && label->enabled()) {
            // Only the tint's alpha reaches the text: it keeps its colour under hover and press,
            // and fades when the control is disabled.
            glm::vec4 color = label->color * glm::vec4(1, 1, 1, tint.a);
            color.a *= element.alpha;
            // Text is laid out in the upright bounds of the quad, so a rotated label is still
            // drawn level.
            text.Draw(canvas, *label, element.quad.Bounds(), static_cast<float>(label->fontSize) * element.pixelScale, color);
        }
    }
}

}  // namespace desktop
