/*
 * Checks how the main camera is chosen and how nested canvases find their root. The fixture builds
 * cameras in a known order, since Camera::main() takes the first one that is tagged, enabled and
 * active in the hierarchy. The first test removes the reasons for rejection step by step; the
 * second links a root canvas to a camera and destroys it. No frame runs in between, so changes
 * must show at once.
 */
#include <gtest/gtest.h>

#include "engine/scene/Objects.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "support/EngineFixture.h"

using engine::Camera;
using engine::Canvas;
using engine::GameObject;

namespace {

class CameraCanvasTest : public testing_support::EngineTest {
protected:
    Camera& MakeCamera(const char* name, const char* tag, GameObject* parent = nullptr) {
        GameObject& object = Make(name, parent);
        object.SetTag(tag);
        return object.AddComponent<Camera>();
    }
};

TEST_F(CameraCanvasTest, MainCameraIsTheFirstEnabledActiveOneTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    MakeCamera("Minimap", "Untagged");
    Camera& disabled = MakeCamera("Disabled", "MainCamera");
    disabled.SetEnabled(false);
    GameObject& rig = Make("Rig");
    // Its own object is active; only the inactive parent rules it out.
    Camera& underInactive = MakeCamera("Hidden", "MainCamera", &rig);
    rig.SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);

    Camera& player = MakeCamera("Player", "MainCamera");
    Camera& spare = MakeCamera("Spare", "MainCamera");
    EXPECT_EQ(Camera::main(), &player);

    rig.SetActive(true);
    EXPECT_EQ(Camera::main(), &underInactive) << "build order decides between several";
    engine::Destroy(rig);
    disabled.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &disabled);
    disabled.SetEnabled(false);
    player.gameObject().SetTag("Untagged");
    EXPECT_EQ(Camera::main(), &spare);
}

TEST_F(CameraCanvasTest, NestedCanvasFindsItsRootAndAWorldCameraReadsNullOnceDestroyed) {
    GameObject& ui = Make("UI-Canvas");
    Canvas& root = ui.AddComponent<Canvas>();
    GameObject& panel = Make("Panel", &ui);
    // The panel between has no canvas, so the search for the root must climb past it.
    Canvas& inner = Make("Popup", &panel).AddComponent<Canvas>();
    EXPECT_TRUE(root.isRootCanvas());
    EXPECT_FALSE(inner.isRootCanvas());
    EXPECT_EQ(&inner.rootCanvas(), &root);
    EXPECT_EQ(&root.rootCanvas(), &root);

    Camera& camera = MakeCamera("Main Camera", "MainCamera");
    inner.rootCanvas().worldCamera = Camera::main();
    EXPECT_EQ(root.worldCamera.get(), &camera);
    engine::Destroy(camera.gameObject());
    EXPECT_FALSE(root.worldCamera);
}

}  // namespace
