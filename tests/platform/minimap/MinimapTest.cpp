// The minimap kit: a marker leaves the map the moment its object is removed,
// hidden or destroyed; markers follow their objects; the hidden map of a
// scene is found and keeps the markers of items made before it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Objects.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "platform/minimap/Minimap.h"
#include "platform/minimap/MinimapItem.h"
#include "support/EngineFixture.h"
#include "support/TraceCapture.h"

namespace {

using namespace platform::minimap;
using engine::GameObject;
using glm::vec2;
using glm::vec3;

class MinimapKit : public testing_support::EngineTest {
protected:
    /// As a template builds it: the fields are set before the item is enabled.
    GameObject& MakeItem(const std::string& name, vec3 position, const std::string& icon = "pickup") {
        GameObject* object = nullptr;
        Build([&] {
            object = &Make(name);
            object->transform().SetLocalPosition(position);
            object->AddComponent<MinimapItem>().icon = icon;
        });
        return *object;
    }
};

TEST_F(MinimapKit, AMarkerLeavesTheMapAtOnceHoweverItsObjectGoes) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> remove;
    };
    const std::vector<Case> cases = {
        {"the kit's item removal", [](GameObject& object) { EXPECT_TRUE(RemoveItem(object)); }},
        {"the item's own removal", [](GameObject& object) { object.GetComponent<MinimapItem>()->DestroyItem(); }},
        {"its object destroyed", [](GameObject& object) { engine::Destroy(object); }},
        {"its object hidden", [](GameObject& object) { object.SetActive(false); }},
    };
    Minimap& map = Minimap::Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& pickup = MakeItem("GrenadePickup", vec3(6.0f, 0.5f, 0.0f));
        GameObject& other = MakeItem("Other", vec3(0.0f));
        RunFrames(1);
        ASSERT_TRUE(map.HasMarker(pickup));
        c.remove(pickup);
        EXPECT_FALSE(map.HasMarker(pickup)) << "no frame has run since";
        ASSERT_EQ(map.Markers().size(), 1u);
        EXPECT_EQ(map.Markers()[0].target.get(), &other);
        const engine::Ref<GameObject> pickupRef = &pickup;  // it may be freed in the frames below
        RunFrames(2);
        EXPECT_TRUE(map.Markers().size() == 1u && map.Markers()[0].target.get() == &other);
        if (pickupRef) engine::Destroy(*pickupRef);
        engine::Destroy(other);
        RunFrames(1);
    }
    EXPECT_TRUE(map.Markers().empty());

    // Removed for good: the item went with its marker, so showing the object again brings none back.
    GameObject& pickup = MakeItem("GrenadePickup", vec3(0.0f));
    EXPECT_TRUE(RemoveItem(pickup));
    pickup.SetActive(false);
    pickup.SetActive(true);
    EXPECT_FALSE(map.HasMarker(pickup));
    EXPECT_FALSE(RemoveItem(pickup)) << "nothing left to remove";

    // A marker added without an item goes with its object too.
    GameObject& bare = Make("Bare");
    map.AddMarker(bare, "enemy");
    engine::Destroy(bare);
    EXPECT_TRUE(map.Markers().empty());
}

TEST_F(MinimapKit, MarkersFollowTheirObjectsAroundTheCentreAndStopAtTheRim) {
    Minimap& map = Minimap::Create();
    map.worldRadius = 60.0f;
    map.mapRadius = 100.0f;
    GameObject& pickup = MakeItem("Pickup", vec3(30.0f, 2.0f, 0.0f));
    ASSERT_EQ(map.Markers().size(), 1u);
    EXPECT_NEAR(map.Markers()[0].mapPosition.x, 50.0f, 1e-3f) << "placed when it is marked";
    EXPECT_EQ(map.Markers()[0].mapPosition.y, 0.0f);
    EXPECT_EQ(map.Markers()[0].icon, "pickup");

    struct Step {
        vec3 player;
        vec3 pickup;
        vec2 onMap;
        bool onEdge;
    };
    GameObject& player = Make("Player");
    map.center = &player.transform();
    const std::vector<Step> steps = {
        {vec3(0.0f), vec3(0.0f, 0.0f, -30.0f), vec2(0.0f, -50.0f), false},
        {vec3(30.0f, 0.0f, 0.0f), vec3(30.0f, 9.0f, 30.0f), vec2(0.0f, 50.0f), false},
        {vec3(0.0f), vec3(120.0f, 0.0f, 0.0f), vec2(100.0f, 0.0f), true},
        {vec3(0.0f), vec3(-600.0f, 0.0f, 600.0f), vec2(-70.7107f, 70.7107f), true},
    };
    for (const Step& step : steps) {
        player.transform().SetLocalPosition(step.player);
        pickup.transform().SetLocalPosition(step.pickup);
        RunFrames(1);
        const auto markers = map.Markers();
        ASSERT_EQ(markers.size(), 1u);
        EXPECT_NEAR(markers[0].mapPosition.x, step.onMap.x, 1e-3f);
        EXPECT_NEAR(markers[0].mapPosition.y, step.onMap.y, 1e-3f);
        EXPECT_EQ(markers[0].onEdge, step.onEdge);
    }
}

TEST_F(MinimapKit, TheHiddenMapOfASceneIsFoundAndKeepsTheMarkersOfEarlierItems) {
    testing_support::TraceCapture trace;
    EXPECT_EQ(Minimap::Find(), nullptr);

    // An item made before there is any map: the map takes it in when it wakes.
    GameObject& early = MakeItem("Early", vec3(6.0f, 0.0f, 0.0f));
    Minimap* map = nullptr;
    Build([&] {
        map = &Minimap::Create();
        map->gameObject().SetActive(false);  // the mission shows it when it starts
    });
    EXPECT_EQ(Minimap::Find(), map);
    EXPECT_EQ(GameObject::FindWithTag("Minimap"), nullptr) << "hidden objects are not found by tag";
    GameObject& late = MakeItem("Late", vec3(0.0f, 0.0f, 12.0f));
    EXPECT_TRUE(map->HasMarker(late)) << "marked on the hidden map";
    EXPECT_FALSE(map->HasMarker(early));

    map->gameObject().SetActive(true);
    EXPECT_EQ(GameObject::FindWithTag("Minimap"), &map->gameObject());
    EXPECT_TRUE(map->HasMarker(early));
    ASSERT_EQ(map->Markers().size(), 2u);
    EXPECT_EQ(map->Markers()[1].target.get(), &early);
    EXPECT_NEAR(map->Markers()[1].mapPosition.x, 10.0f, 1e-4f);

    early.SetActive(false);
    EXPECT_FALSE(map->HasMarker(early)) << "an item the map took in still leaves it when hidden";

    const auto lines = trace.OfKind("minimap");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["action"], "add");
    EXPECT_EQ(lines[0]["object"], "Late");
    EXPECT_EQ(lines[0]["icon"], "pickup");
    EXPECT_EQ(lines[1]["object"], "Early");
    EXPECT_EQ(lines[2]["action"], "remove");
    EXPECT_EQ(lines[2]["object"], "Early");
}

}  // namespace
