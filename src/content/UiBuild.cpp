/*
 * Creates UI objects with their layout and hands back references for the scene builders to wire
 * up. Canvases and screens set their own rectangles, while labels, images and buttons all go
 * through MakeRect and so share its centred placing.
 */
#include "content/UiBuild.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace content {
namespace {

engine::RectTransform& Centered(engine::GameObject& object, glm::vec2 position, glm::vec2 size) {
    auto& rect = object.AddComponent<engine::RectTransform>();
    // With both anchors on the parent's centre, the size delta is the actual size and the position
    // is an offset from that centre. Stretched anchors would make the size relative to the
    // parent's.
    rect.SetAnchorMin({0.5f, 0.5f});
    rect.SetAnchorMax({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

}  // namespace

engine::GameObject& MakeCanvas(const std::string& name, engine::GameObject* parent, int sortingOrder) {
    auto& object = engine::GameObject::Create(name, parent);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetSizeDelta(REFERENCE_SIZE);
    object.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
    return object;
}

engine::GameObject& MakeScreen(const std::string& name, engine::GameObject& parent, Backdrop backdrop) {
    auto& object = engine::GameObject::Create(name, &parent);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    // Anchored to opposite corners of the parent, a zero delta means exactly the parent's size, so
    // the screen follows it.
    rect.SetSizeDelta({0, 0});
    // This image is what stops taps; without it they pass through wherever the screen's children
    // draw nothing.
    if (backdrop == Backdrop::Blocking) object.AddComponent<engine::Image>();
    object.SetTraced(true);
    return object;
}

engine::GameObject& MakeRect(const std::string& name, engine::GameObject& parent, glm::vec2 position, glm::vec2 size) {
    auto& object = engine::GameObject::Create(name, &parent);
    Centered(object, position, size);
    return object;
}

engine::Text& MakeLabel(const std::string& name, engine::GameObject& parent, const std::string& text,
                        glm::vec2 position, glm::vec2 size) {
    auto& label = MakeRect(name, parent, position, size).AddComponent<engine::Text>();
    label.text = text;
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.fontSize = 36;
    return label;
}

engine::Image& MakeImage(const std::string& name, engine::GameObject& parent, glm::vec2 position, glm::vec2 size) {
    return MakeRect(name, parent, position, size).AddComponent<engine::Image>();
}

engine::Button& MakeButton(const std::string& name, engine::GameObject& parent, const std::string& label,
                           glm::vec2 position, const engine::Object& owner, std::function<void()> onClick,
                           glm::vec2 size) {
    auto& object = MakeRect(name, parent, position, size);
    object.AddComponent<engine::Image>();
    auto& button = object.AddComponent<engine::Button>();
    // The label takes the button's full size, so its text is centred on the button.
    MakeLabel("Text", object, label, {0, 0}, size);
    // An empty function adds no listener, which lets a caller attach one later under another
    // owner.
    if (onClick) button.onClick.AddListener(owner, std::move(onClick));
    return button;
}

}  // namespace content
