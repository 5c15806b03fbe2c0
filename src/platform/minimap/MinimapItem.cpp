// Items find the map whether it is shown or not: the mission keeps it hidden
// until it starts, and pickups are marked before that too.
#include "platform/minimap/MinimapItem.h"

#include "engine/Behaviour.h"
#include "platform/minimap/Minimap.h"

namespace platform::minimap {

void MinimapItem::OnEnable() {
    mapWoke_ = Minimap::Woke().Connect([this](Minimap& map) {
        if (!map_ && isActiveAndEnabled()) MarkOn(map);
    });
    if (Minimap* map = Minimap::Find()) MarkOn(*map);
}

void MinimapItem::MarkOn(Minimap& map) {
    map_ = &map;
    map.AddMarker(gameObject(), icon);
}

void MinimapItem::OnDisable() {
    mapWoke_.Disconnect();
    if (map_) map_->RemoveMarker(gameObject());
    map_.reset();
}

void MinimapItem::DestroyItem() {
    if (map_) map_->RemoveMarker(gameObject());
    map_.reset();
    engine::Destroy(*this);
}

bool RemoveItem(engine::GameObject& object) {
    Minimap* map = Minimap::Find();
    const bool removed = map && map->RemoveMarker(object);
    for (MinimapItem* item : object.GetComponents<MinimapItem>()) engine::Destroy(*item);
    return removed;
}

}  // namespace platform::minimap
