#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

using engine::BoxCollider;
using glm::vec3;

namespace {

class BoxColliderTest : public testing_support::EngineTest {};

TEST_F(BoxColliderTest, PointInsideFollowsTheObjectsPositionRotationAndScale) {
    // A 2 x 2 x 2 box centred 1 unit up, on a pickup at (10, 0, 0) turned 45
    // degrees about y and scaled 2x along its own x, under a parent scaled 0.5
    // along y: in the world it is a 4 x 1 x 2 box at (10, 0.5, 0), turned.
    engine::GameObject& level = Make("Level");
    level.transform().SetLocalScale(vec3(1.0f, 0.5f, 1.0f));
    engine::GameObject& pickup = Make("Pickup", &level);
    pickup.transform().SetLocalPosition(vec3(10.0f, 0.0f, 0.0f));
    pickup.transform().SetLocalEulerAngles(vec3(0.0f, 45.0f, 0.0f));
    pickup.transform().SetLocalScale(vec3(2.0f, 1.0f, 1.0f));
    BoxCollider& box = pickup.AddComponent<BoxCollider>();
    box.center = vec3(0.0f, 1.0f, 0.0f);
    box.size = vec3(2.0f);

    const vec3 alongX = pickup.transform().right();    // the box's long axis
    const vec3 alongZ = pickup.transform().forward();  // its short one
    const vec3 centre(10.0f, 0.5f, 0.0f);
    struct Case {
        const char* name;
        vec3 point;
        bool inside;
    };
    const Case cases[] = {
        {"centre", centre, true},
        {"1.9 along the long axis", centre + 1.9f * alongX, true},
        {"2.1 along the long axis", centre + 2.1f * alongX, false},
        {"1.9 along the short axis", centre + 1.9f * alongZ, false},
        {"0.9 along the short axis", centre + 0.9f * alongZ, true},
        {"1.9 along world x (outside the turned box)", centre + vec3(1.9f, 0.0f, 0.0f), false},
        {"just under the top", centre + vec3(0.0f, 0.45f, 0.0f), true},
        {"above the top", centre + vec3(0.0f, 0.55f, 0.0f), false},
        {"at the object's origin, below the raised centre", vec3(10.0f, -0.05f, 0.0f), false},
    };
    for (const Case& c : cases) EXPECT_EQ(box.ContainsPoint(c.point), c.inside) << c.name;

    pickup.transform().SetLocalScale(vec3(2.0f, 0.0f, 1.0f));
    EXPECT_FALSE(box.ContainsPoint(centre)) << "a box flattened to nothing holds no point";
}

}  // namespace
