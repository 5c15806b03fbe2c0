#include "engine/ui/RectTransform.h"

#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Elements whose placement hangs on `element`'s rectangle: the chain of UI
// elements below it. An object without a RectTransform cuts the chain, since
// its children lay out against an empty rectangle.
void CollectLayout(RectTransform& element, std::vector<std::pair<RectTransform*, glm::vec2>>& out) {
    out.emplace_back(&element, element.anchoredPosition());
    for (Transform* child : element.transform().children())
        if (auto* rect = child->gameObject().GetComponent<RectTransform>()) CollectLayout(*rect, out);
}

}  // namespace

RectTransform* RectTransform::ParentRect() const {
    Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

RectTransform::Rect RectTransform::rect() const {
    glm::vec2 size = sizeDelta_;
    if (const RectTransform* parent = ParentRect()) size += parent->rect().size() * (anchorMax_ - anchorMin_);
    return Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::AnchorReference() const {
    const RectTransform* parent = ParentRect();
    if (!parent) return glm::vec2(0.0f);
    const Rect area = parent->rect();
    return area.min() + area.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

glm::vec2 RectTransform::anchoredPosition() const {
    return glm::vec2(transform().localPosition()) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    const glm::vec2 local = AnchorReference() + position;
    Transform& own = transform();
    own.SetLocalPosition({local.x, local.y, own.localPosition().z});
}

template <class F>
void RectTransform::ChangeLayout(F&& change) {
    std::vector<std::pair<RectTransform*, glm::vec2>> kept;
    CollectLayout(*this, kept);
    change();
    // Rectangles depend on sizes and anchors only, never on positions, so
    // the order in which the positions are put back does not matter.
    for (auto& [element, position] : kept) element->SetAnchoredPosition(position);
}

void RectTransform::SetSizeDelta(glm::vec2 sizeDelta) {
    ChangeLayout([&] { sizeDelta_ = sizeDelta; });
}

void RectTransform::SetPivot(glm::vec2 pivot) {
    ChangeLayout([&] { pivot_ = pivot; });
}

void RectTransform::SetAnchorMin(glm::vec2 anchorMin) {
    ChangeLayout([&] { anchorMin_ = anchorMin; });
}

void RectTransform::SetAnchorMax(glm::vec2 anchorMax) {
    ChangeLayout([&] { anchorMax_ = anchorMax; });
}

glm::vec3 RectTransform::localScale() const { return transform().localScale(); }

void RectTransform::SetLocalScale(glm::vec3 scale) { transform().SetLocalScale(scale); }

}  // namespace engine
