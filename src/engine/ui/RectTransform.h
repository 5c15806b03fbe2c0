// The layout rectangle of a UI element: anchors in the parent's rectangle,
// a pivot, a size delta and an anchored position, which a renderer can draw.
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

/// Added beside the object's Transform. Position and scale have one truth,
/// the Transform: `anchoredPosition` is the Transform's local x, y seen from
/// the anchors' reference point, and `localScale` is the Transform's local
/// scale, so tweens that move or scale the Transform and code that sets the
/// anchored position always agree. Changing the size, pivot or anchors keeps
/// the anchored position of this element and of every UI element below it,
/// moving their Transforms as the parent's rectangle demands.
///
/// An element whose parent has no RectTransform lays itself out against an
/// empty rectangle at the parent's origin: its size is its size delta and its
/// anchored position is its local position (a root canvas is sized that way).
class RectTransform final : public Component {
public:
    /// A rectangle in the element's own space, relative to its pivot.
    struct Rect {
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;

        glm::vec2 min() const { return {x, y}; }
        glm::vec2 size() const { return {width, height}; }
        friend bool operator==(const Rect&, const Rect&) = default;
    };

    /// The pivot's position relative to the anchors' reference point.
    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);

    /// The size beyond the distance between the anchors (the whole size when they meet).
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(glm::vec2 sizeDelta);
    /// The point the element is placed and scaled about: (0, 0) lower left, (1, 1) upper right.
    glm::vec2 pivot() const { return pivot_; }
    void SetPivot(glm::vec2 pivot);
    /// Corners of the anchors in the parent's rectangle, as fractions of its size.
    glm::vec2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(glm::vec2 anchorMin);
    glm::vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(glm::vec2 anchorMax);

    /// The Transform's local scale.
    glm::vec3 localScale() const;
    void SetLocalScale(glm::vec3 scale);

    /// The element's rectangle in its own space (lower left corner and size).
    Rect rect() const;

private:
    RectTransform* ParentRect() const;
    /// Where anchoredPosition (0, 0) puts the pivot, in the parent's space.
    glm::vec2 AnchorReference() const;
    template <class F>
    void ChangeLayout(F&& change);

    glm::vec2 sizeDelta_{100.0f, 100.0f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
};

}  // namespace engine
