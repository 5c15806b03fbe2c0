/*
 * Checks what is gone at the moment Destroy returns and what lasts until the end of the frame.
 * Refs, lookups and the OnDisable and OnDestroy calls change at once, while memory stays allocated
 * so that code still running on a destroyed object can finish. Recorders write their lifecycle
 * calls into the fixture's journal, whose order the tests compare. Manager adds the case of a
 * shared instance, where a second one is destroyed from its own Awake.
 */
#include <gtest/gtest.h>

#include "engine/Recorder.h"
#include "engine/core/Event.h"
#include "engine/scene/Objects.h"
#include "engine/core/Ref.h"
#include "engine/scene/Shared.h"
#include "engine/scene/ComponentPool.h"
#include "engine/scene/World.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::Ref;
using engine_tests::Journal;
using engine_tests::Recorder;

namespace {

// A behaviour that claims a shared slot in Awake, so the first to wake becomes the instance. When
// Claim returns false the object has already been destroyed, and Awake must leave without further
// setup.
class Manager : public engine::Behaviour {
public:
    static Manager* SharedInstance() { return engine::SharedSlot<Manager>::Get(); }
    void Awake() override {
        if (!engine::SharedSlot<Manager>::Claim(*this, true)) return;
        awoken = true;
    }
    int state = 0;
    bool awoken = false;
};

class Destruction : public testing_support::EngineTest {
protected:
    Journal journal;
};

TEST_F(Destruction, DuplicateSharedInstanceDestroysItsObjectAtOnce) {
    Build([&] {
        GameObject& first = Make("First");
        first.AddComponent<Manager>();
    });
    Manager* first = Manager::SharedInstance();
    ASSERT_NE(first, nullptr);

    Ref<GameObject> duplicateObject;
    Ref<Manager> duplicate;
    Build([&] {
        GameObject& second = Make("Second");
        // The Refs are taken inside the builder, before any Awake runs, so they point at a living
        // object first and must turn null by themselves.
        duplicate = &second.AddComponent<Manager>();
        second.AddComponent<Recorder>(&journal, "Other");  // must never be enabled or started
        duplicateObject = &second;
    });
    EXPECT_FALSE(duplicateObject) << "a Ref to the duplicate reads null at once";
    EXPECT_FALSE(duplicate);
    EXPECT_EQ(GameObject::Find("Second"), nullptr);
    EXPECT_EQ(engine::FindObjectsOfType<Manager>().size(), 1u);
    // The refused claim must leave the slot with its first holder.
    EXPECT_EQ(Manager::SharedInstance(), first);
    RunFrames(2);
    EXPECT_EQ(journal, Journal{}) << "no OnEnable, Start or OnDestroy for a component that never woke";
}

TEST_F(Destruction, SharedInstanceSurvivesSceneLoadsWhenKept) {
    // The state is what tells the two managers apart: 7 for the one from scene 0, and the default
    // 0 for the one scene 1 makes.
    engine().scenes().Register(0, "a", [&] { Make("Manager").AddComponent<Manager>().state = 7; });
    engine().scenes().Register(1, "b", [&] { Make("Manager").AddComponent<Manager>(); });
    engine().LoadFirstScene(0);
    engine::SceneManager::LoadSceneAsync(1);
    RunFrames(2);
    ASSERT_NE(Manager::SharedInstance(), nullptr);
    EXPECT_EQ(Manager::SharedInstance()->state, 7);
    EXPECT_EQ(engine::FindObjectsOfType<Manager>().size(), 1u);
}

TEST_F(Destruction, DestroyTakesEffectAtOnceForTheWholeSubtree) {
    GameObject& parent = Make("Parent");
    GameObject& child = Make("Child", &parent);
    parent.AddComponent<Recorder>(&journal, "P");
    Recorder& c = child.AddComponent<Recorder>(&journal, "C");
    Ref<GameObject> childRef(&child);
    Ref<Recorder> componentRef(&c);
    // Lets Awake, OnEnable, Start and one Update pass, so that after the clear the journal holds
    // only what destruction causes.
    RunFrames(1);
    journal.clear();

    engine::Destroy(parent);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
    // The whole subtree is disabled before any OnDestroy, parent ahead of child in both rounds.
    EXPECT_EQ(journal, (Journal{"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
    journal.clear();
    RunFrames(2);
    EXPECT_EQ(journal, Journal{}) << "no Update after destruction";
}

TEST_F(Destruction, DestroyingOwnObjectInsideUpdateIsSafeAndLaterBehavioursStillUpdate) {
    GameObject& doomed = Make("Doomed");
    Recorder& r = doomed.AddComponent<Recorder>(&journal, "D");
    doomed.AddComponent<Recorder>(&journal, "D2");
    GameObject& other = Make("Other");
    other.AddComponent<Recorder>(&journal, "O");
    r.onUpdate = [](Recorder& self) {
        engine::Destroy(self.gameObject());
        // still on the stack of the destroyed object: its memory must be intact
        self.label = self.label + "!";
    };
    RunFrames(1);
    // D2 sits on the destroyed object and loses its update in this very frame, while O on another
    // object keeps its own.
    EXPECT_EQ(engine_tests::Only(journal, ".Update"), (Journal{"D.Update", "O.Update"}));
    // The label reads D without the exclamation mark, so OnDestroy ran inside Destroy, before the
    // handler changed the label.
    EXPECT_EQ(engine_tests::Only(journal, ".OnDestroy"), (Journal{"D.OnDestroy", "D2.OnDestroy"}));
}

TEST_F(Destruction, DestroyingFromInsideAnEventHandlerIsSafe) {
    engine::Event<int> event;
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    Ref<GameObject> refA(&a), refB(&b);
    int calls = 0;
    event.Add([&](int) {
        ++calls;
        // Both objects go in the first handler, so the second one runs with nothing left to
        // destroy.
        engine::Destroy(refA.get());
        engine::Destroy(refB.get());
    });
    event.Add([&](int) {
        ++calls;
        EXPECT_FALSE(refA);
        engine::Destroy(refB.get());  // destroying twice is harmless
    });
    event.Invoke(1);
    // The handlers belong to the event and not to the objects, so both still run.
    EXPECT_EQ(calls, 2);
    RunFrames(1);
    EXPECT_EQ(engine().world().objectCount(), 0u);
}

TEST_F(Destruction, DestroyingAComponentLeavesTheObject) {
    GameObject& object = Make("Object");
    Recorder& r = object.AddComponent<Recorder>(&journal, "X");
    RunFrames(1);
    journal.clear();
    engine::Destroy(r);
    EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(journal, (Journal{"X.OnDisable", "X.OnDestroy"}));
    RunFrames(1);
    // The list is counted after a frame, whereas GetComponent answers null straight away.
    EXPECT_EQ(object.components().size(), 1u) << "only the transform remains";
}

TEST_F(Destruction, StaleRefStaysNullWhenItsSlotIsReused) {
    Ref<GameObject> stale(&Make("Old"));
    engine::Destroy(stale.get());
    // Ends the frame so that the old object is really freed; only then can one of the ten new
    // objects take over its place.
    RunFrames(1);
    for (int i = 0; i < 10; ++i) Make("New" + std::to_string(i));
    EXPECT_FALSE(stale);
}

TEST_F(Destruction, OnDestroyOnlyForBehavioursThatAwoke) {
    GameObject& sleeping = Make("Sleeping");
    // Deactivated before the component is added, so the Recorder never wakes and destruction owes
    // it no calls.
    sleeping.SetActive(false);
    sleeping.AddComponent<Recorder>(&journal, "S");
    engine::Destroy(sleeping);
    EXPECT_EQ(journal, Journal{});
}

}  // namespace

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST_F(Destruction, DestroyedComponentsGiveTheirPooledMemoryBackAtTheEndOfTheFrame) {
    // Finishes any pending frees first, so the baseline does not shrink during the test.
    RunFrames(1);
    const std::size_t before = engine::ComponentPool::LiveBlocks();
    std::vector<Ref<GameObject>> objects;
    for (int i = 0; i < 200; ++i) {
        GameObject& object = Make("Pooled");
        object.AddComponent<Recorder>(&journal, "R");
        // From the second pass on the shared slot is taken, so Awake has this object destroyed
        // within the call. Its blocks still count below, because memory is returned only when the
        // frame ends.
        object.AddComponent<Manager>();  // a second size class
        objects.emplace_back(&object);
    }
    // 200 Recorders, 200 Managers and 200 transforms make 600 blocks above the baseline.
    EXPECT_EQ(engine::ComponentPool::LiveBlocks(), before + 400 + 200)  // and 200 transforms
        << "every component, the transform included, comes from the pool";
    for (auto& object : objects) engine::Destroy(object.get());
    EXPECT_GT(engine::ComponentPool::LiveBlocks(), before) << "freed only at the end of the frame";
    RunFrames(1);
    EXPECT_EQ(engine::ComponentPool::LiveBlocks(), before);
}
#endif
