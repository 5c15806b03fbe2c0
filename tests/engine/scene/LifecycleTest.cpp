/*
 * Pins down the order of the lifecycle calls: Awake, OnEnable, Start, Update and OnDisable.
 * Recorders on several objects append to one journal, so a single comparison shows the order
 * within an object and across the hierarchy. Awake and OnEnable run inside the call that activates
 * something, or after the builder for a built scene, whereas Start waits for the start phase of a
 * frame. Tests clear the journal after their setup, so that only the calls under test remain.
 */
#include <gtest/gtest.h>

#include "engine/Recorder.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine_tests::Journal;
using engine_tests::Recorder;

namespace {

class Lifecycle : public testing_support::EngineTest {
protected:
    // Returns the Recorder so that a test can hook onStart or onUpdate, or switch it on and off.
    Recorder& Add(GameObject& object, const std::string& label) { return object.AddComponent<Recorder>(&journal, label); }
    Journal journal;
};

TEST_F(Lifecycle, BuiltSceneAwakesInBuildOrderAfterTheBuilderAndStartsBeforeFirstUpdate) {
    Build([&] {
        GameObject& root = Make("Root");
        Add(root, "R1");
        GameObject& child = Make("Child", &root);
        Add(child, "C");
        Add(root, "R2");  // added after the child: still visited with its object, before children
        EXPECT_TRUE(journal.empty()) << "no lifecycle call while the builder runs";
    });
    // Awake and OnEnable come as a pair for each component; the scene does not wake completely
    // before the first OnEnable.
    EXPECT_EQ(journal, (Journal{"R1.Awake", "R1.OnEnable", "R2.Awake", "R2.OnEnable", "C.Awake", "C.OnEnable"}));

    journal.clear();
    RunFrames(1);
    // All Starts finish before the first Update, and the next frame shows that they are not
    // repeated.
    EXPECT_EQ(journal, (Journal{"R1.Start", "R2.Start", "C.Start", "R1.Update", "R2.Update", "C.Update"}));
    journal.clear();
    RunFrames(1);
    EXPECT_EQ(journal, (Journal{"R1.Update", "R2.Update", "C.Update"}));
}

TEST_F(Lifecycle, ObjectActivatedInsideStartGetsItsStartAfterThatStartAndBeforeAnyUpdate) {
    GameObject* late = nullptr;
    Build([&] {
        GameObject& first = Make("First");
        Recorder& a = Add(first, "A");
        late = &Make("Late");
        // Put to sleep inside the builder, so the end of the build does not wake it.
        late->SetActive(false);
        Add(*late, "L");
        a.onStart = [&](Recorder&) {
            late->SetActive(true);
            journal.push_back("A.Start returns");
        };
    });
    journal.clear();
    RunFrames(1);
    // L.Awake and L.OnEnable fall inside SetActive, before A.Start returns. L.Start is queued
    // behind it but still belongs to the same start phase, so L takes part in this frame's
    // updates.
    EXPECT_EQ(journal, (Journal{"A.Start", "L.Awake", "L.OnEnable", "A.Start returns", "L.Start", "A.Update", "L.Update"}));
}

TEST_F(Lifecycle, ActivatedDuringUpdateStartsInTheNextFrameNeverInsideTheActivatingCall) {
    GameObject& hidden = Make("Hidden");
    hidden.SetActive(false);
    Add(hidden, "H");
    GameObject& driver = Make("Driver");
    Recorder& d = Add(driver, "D");
    RunFrames(1);
    journal.clear();
    d.onUpdate = [&](Recorder& self) {
        // Activates once only; without the guard the second frame would write its line again.
        if (!hidden.activeSelf()) {
            hidden.SetActive(true);
            journal.push_back("SetActive returned");
        }
    };
    RunFrames(1);
    // H gets no Update in this frame, since its Start has not run yet.
    EXPECT_EQ(journal, (Journal{"D.Update", "H.Awake", "H.OnEnable", "SetActive returned"}));
    journal.clear();
    RunFrames(1);
    EXPECT_EQ(journal, (Journal{"H.Start", "D.Update", "H.Update"}));
}

TEST_F(Lifecycle, DeactivationAndReactivationRepeatEnableDisableButNeverStart) {
    GameObject& parent = Make("Parent");
    GameObject& child = Make("Child", &parent);
    Add(parent, "P");
    Add(child, "C");
    RunFrames(1);
    journal.clear();

    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag stays true while the parent is off, which is why turning the parent on
    // brings the child back without touching it.
    EXPECT_TRUE(child.activeSelf());
    RunFrames(2);
    parent.SetActive(true);
    RunFrames(1);
    // The two frames spent inactive add nothing, and the frame after reactivation has updates but
    // no second Start.
    EXPECT_EQ(journal, (Journal{"P.OnDisable", "C.OnDisable", "P.OnEnable", "C.OnEnable", "P.Update", "C.Update"}));
}

TEST_F(Lifecycle, ChildOfInactiveParentWaitsForItsFirstActivationToAwake) {
    GameObject& parent = Make("Parent");
    parent.SetActive(false);
    GameObject& child = Make("Child", &parent);
    Add(child, "C");
    RunFrames(3);
    EXPECT_TRUE(journal.empty());
    parent.SetActive(true);
    // No frame runs in between, so both calls come from SetActive on the parent.
    EXPECT_EQ(journal, (Journal{"C.Awake", "C.OnEnable"}));
}

TEST_F(Lifecycle, AddComponentOutsideBuilderAwakesAtOnce) {
    GameObject& object = Make("Object");
    Add(object, "X");
    // Nothing but the add itself can have caused these calls, as no frame is run.
    EXPECT_EQ(journal, (Journal{"X.Awake", "X.OnEnable"}));
}

TEST_F(Lifecycle, DisabledBehaviourAwakesButWaitsForEnableBeforeOnEnableAndStart) {
    Recorder* r = nullptr;
    Build([&] {
        GameObject& object = Make("Object");
        r = &Add(object, "X");
        // Disabled before the builder ends, so Awake finds the behaviour already off. Awake
        // depends on the object being active, OnEnable on the behaviour being enabled as well.
        r->SetEnabled(false);
    });
    RunFrames(2);
    EXPECT_EQ(journal, (Journal{"X.Awake"}));
    r->SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(journal, (Journal{"X.Awake", "X.OnEnable", "X.Start", "X.Update"}));
    journal.clear();
    r->SetEnabled(false);
    RunFrames(1);
    EXPECT_EQ(journal, (Journal{"X.OnDisable"}));
}

TEST_F(Lifecycle, StartIsSkippedWhileDisabledAndRunsOnceEnabledAgain) {
    GameObject& object = Make("Object");
    Recorder& r = Add(object, "X");
    // Added outside a builder, X has already had Awake and OnEnable; only its Start is
    // outstanding.
    r.SetEnabled(false);  // before its first start phase
    RunFrames(1);
    EXPECT_EQ(engine_tests::Only(journal, ".Start"), Journal{});
    r.SetEnabled(true);
    RunFrames(2);
    // Two frames are run, so a Start repeated in the second would show.
    EXPECT_EQ(engine_tests::Only(journal, ".Start"), Journal{"X.Start"});
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
    GameObject& inactive = Make("Inactive");
    inactive.SetActive(false);
    GameObject& object = Make("Object");
    Add(object, "X");
    journal.clear();
    object.transform().SetParent(&inactive.transform());
    // The object's own active flag is never touched: the new parent alone turns it off, and
    // SetParent makes the calls before it returns.
    EXPECT_EQ(journal, (Journal{"X.OnDisable"}));
    object.transform().SetParent(nullptr);
    EXPECT_EQ(journal, (Journal{"X.OnDisable", "X.OnEnable"}));
}

TEST_F(Lifecycle, ApplicationPauseReachesEveryLiveBehaviourOnly) {
    GameObject& on = Make("On");
    Add(on, "A");
    GameObject& off = Make("Off");
    Add(off, "B");
    // B's OnDisable is written here and removed by the clear, so the journal starts empty for the
    // pause.
    off.SetActive(false);
    journal.clear();
    engine().SetApplicationPaused(true);
    engine().SetApplicationPaused(false);
    // B is missing from both calls, as an inactive object hears of neither the pause nor the
    // resume.
    EXPECT_EQ(journal, (Journal{"A.Pause", "A.Resume"}));
}

}  // namespace
