// What puts an object on the minimap: its marker is there while the object
// is active, and leaves at once when it is hidden, destroyed or removed.
#pragma once

#include <string>

#include "engine/Behaviour.h"

namespace platform::minimap {

class Minimap;

class MinimapItem final : public engine::Behaviour {
public:
    /// The picture the map shows for this object.
    std::string icon = "default";

    void OnEnable() override;
    void OnDisable() override;

    /// The kit's item removal: the marker leaves the map at once and this
    /// item goes with it, so the marker does not come back.
    void DestroyItem();

private:
    void MarkOn(Minimap& map);

    // The map it is marked on: found once, when it is shown, so that hiding
    // it later (even while the world shuts down) needs no lookup.
    engine::Ref<Minimap> map_;
    // While shown: a map that wakes later takes this item's marker.
    engine::Event<Minimap&>::Connection mapWoke_;
};

/// Removes the object's marker at once and destroys its MinimapItem, if it
/// has one; false when the object had no marker.
bool RemoveItem(engine::GameObject& object);

}  // namespace platform::minimap
