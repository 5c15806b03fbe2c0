// What puts an object on the minimap: its marker is there while the object
// is active, and leaves at once when it is hidden, destroyed or removed.
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "platform/minimap/Minimap.h"

namespace platform::minimap {

class MinimapItem final : public MapMarking {
public:
    /// The picture the map shows for this object.
    std::string icon = "default";

    void OnEnable() override;
    void OnDisable() override;

    /// The kit's item removal: the marker leaves the map at once and this
    /// item goes with it, so the marker does not come back.
    void DestroyItem();

private:
    bool OnMap() const override { return static_cast<bool>(map_); }
    void MarkOn(Minimap& map) override;

    // The map it is marked on: found once, when it is shown, so that hiding
    // it later (even while the world shuts down) needs no lookup.
    engine::Ref<Minimap> map_;
};

/// Removes the object's marker at once and destroys its MinimapItem, if it
/// has one; false when the object had no marker.
bool RemoveItem(engine::GameObject& object);

}  // namespace platform::minimap
