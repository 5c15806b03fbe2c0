// The minimap kit's map: the object tagged "Minimap", holding one marker per
// marked object, each placed on the map where its object stands.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Behaviour.h"
#include "engine/scene/Transform.h"

namespace platform::minimap {

class Minimap;

/// What marks an object on the map. The map knows its markers only through
/// this face, so that it can take in, when it wakes, the objects that were
/// shown before it existed without including what marks them.
class MapMarking : public engine::Behaviour {
protected:
    friend class Minimap;
    /// Marked on a map already.
    virtual bool OnMap() const = 0;
    virtual void MarkOn(Minimap& map) = 0;
};

/// A north-up map around `center`: world x goes right, world z goes up.
/// Markers of objects farther than `worldRadius` sit on the rim. Markers are
/// kept while the map is hidden and follow their objects while it is shown.
class Minimap final : public engine::Behaviour {
public:
    static constexpr const char* TAG = "Minimap";

    struct Marker {
        engine::Ref<engine::GameObject> target;
        std::string icon;
        /// From the map's centre, in map units (at most mapRadius from it).
        glm::vec2 mapPosition{0.0f};
        /// The object is beyond the map's reach and its marker sits on the rim.
        bool onEdge = false;
    };

    /// The object at the map's centre (the player); none: the world origin.
    engine::Ref<engine::Transform> center;
    /// World distance from the centre to the rim.
    float worldRadius = 60.0f;
    /// Map units from the centre to the rim.
    float mapRadius = 100.0f;

    /// Builds the map's object, named and tagged "Minimap".
    static Minimap& Create(engine::GameObject* parent = nullptr);
    /// The scene's map, shown or hidden: the object tagged "Minimap" first.
    static Minimap* Find();

    /// Marks the object (a second call only changes the icon).
    void AddMarker(engine::GameObject& target, std::string icon);
    /// Takes the object's marker off the map at once; false when it had none.
    bool RemoveMarker(const engine::GameObject& target);
    bool HasMarker(const engine::GameObject& target) const;
    /// The markers on the map now, in the order they were added; markers of
    /// destroyed objects are gone at once.
    std::vector<Marker> Markers() const;

    /// Tags its object and takes in the items that were marked before it existed.
    void Awake() override;
    void OnEnable() override;
    /// Markers follow their objects.
    void Update() override;

private:
    void Place(Marker& marker) const;
    void Refresh();

    std::vector<Marker> markers_;
};

}  // namespace platform::minimap
