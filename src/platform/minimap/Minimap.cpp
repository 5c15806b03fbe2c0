// The map keeps its markers as data (weak handles to their objects), so a
// hidden map, a marker added before the map woke and an object destroyed
// between two frames all come out right without a frame in between.
#include "platform/minimap/Minimap.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/Behaviour.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Trace.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Transform.h"

namespace platform::minimap {

Minimap& Minimap::Create(engine::GameObject* parent) {
    auto& object = engine::GameObject::Create(TAG, parent);
    object.SetTag(TAG);
    return object.AddComponent<Minimap>();
}

// Looks by tag first and takes the tagged object only if it carries a Minimap. Otherwise it walks
// the scene roots. Null when neither way finds a map, so callers must check.
Minimap* Minimap::Find() {
    if (engine::GameObject* tagged = engine::GameObject::FindWithTag(TAG))
        if (auto* map = tagged->GetComponent<Minimap>()) return map;
    // The scene keeps its map hidden until the mission shows it.
    for (engine::GameObject* root : engine::Engine::Current().world().roots()) {
        const auto maps = root->GetComponentsInChildren<Minimap>(true);
        if (!maps.empty()) return maps.front();
    }
    return nullptr;
}

// Keeps at most one marker per object, matched by address: marking a marked object again swaps the
// icon and leaves position, order and trace alone.
void Minimap::AddMarker(engine::GameObject& target, std::string icon) {
    if (target.isDestroyed()) {
        engine::Debug::LogError("Minimap: cannot mark " + target.name() + ", it is destroyed");
        return;
    }
    auto found = std::find_if(markers_.begin(), markers_.end(),
                              [&](const Marker& marker) { return marker.target.get() == &target; });
    if (found != markers_.end()) {
        found->icon = std::move(icon);
        return;
    }
    Marker& marker = markers_.emplace_back(Marker{&target, std::move(icon)});
    // Placed at once, so the marker has a valid position before the next Refresh, even on a hidden
    // map.
    Place(marker);
    if (engine::Trace::enabled())
        engine::Trace::Emit("minimap", {{"action", "add"}, {"object", target.name()}, {"icon", marker.icon}});
}

bool Minimap::RemoveMarker(const engine::GameObject& target) {
    const auto removed =
        std::erase_if(markers_, [&](const Marker& marker) { return marker.target.get() == &target; });
    if (removed == 0) return false;
    if (engine::Trace::enabled()) engine::Trace::Emit("minimap", {{"action", "remove"}, {"object", target.name()}});
    return true;
}

bool Minimap::HasMarker(const engine::GameObject& target) const {
    return std::any_of(markers_.begin(), markers_.end(),
                       [&](const Marker& marker) { return marker.target.get() == &target; });
}

// Filters into a copy, since a const method cannot prune: markers of destroyed objects stay in
// markers_ until the next Refresh erases them.
std::vector<Minimap::Marker> Minimap::Markers() const {
    std::vector<Marker> live;
    for (const Marker& marker : markers_)
        if (marker.target) live.push_back(marker);
    return live;
}

void Minimap::Awake() {
    // Create has tagged its object already; this covers a map that came into the scene another
    // way, so Find can meet it by tag.
    gameObject().SetTag(TAG);
    for (MapMarking* item : engine::FindObjectsOfType<MapMarking>())
        if (item->isActiveAndEnabled() && !item->OnMap()) item->MarkOn(*this);
}

// Positions went stale while the map was hidden, so they are brought up to date before the first
// Update.
void Minimap::OnEnable() { Refresh(); }

void Minimap::Update() { Refresh(); }

void Minimap::Refresh() {
    // Must come before placing: Place reads the target's transform without checking that the
    // target still exists.
    std::erase_if(markers_, [](const Marker& marker) { return !marker.target; });
    for (Marker& marker : markers_) Place(marker);
}

// Drops height and scales the x and z offset to map units. With the default radii of 60 and 100,
// an object 30 to the east lands at x = 50; one 90 to the east comes to 150, is flagged onEdge and
// pulled back to 100, its direction kept.
void Minimap::Place(Marker& marker) const {
    const glm::vec3 origin = center ? center->position() : glm::vec3(0.0f);
    const glm::vec3 offset = marker.target->transform().position() - origin;
    // A worldRadius of zero or less would divide badly; scale 0 puts each marker at the centre
    // instead.
    const float scale = worldRadius > 0.0f ? mapRadius / worldRadius : 0.0f;
    glm::vec2 onMap = glm::vec2(offset.x, offset.z) * scale;
    const float distance = glm::length(onMap);
    marker.onEdge = distance > mapRadius;
    if (marker.onEdge) onMap *= mapRadius / distance;
    marker.mapPosition = onMap;
}

}  // namespace platform::minimap
