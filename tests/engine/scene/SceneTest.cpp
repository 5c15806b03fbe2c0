/*
 * Exercises scene loading through SceneManager with two registered scenes: 0 builds plain and kept
 * objects, 1 builds SceneB and counts how often it was built. A request only returns an operation;
 * the switch happens while a later RunFrames runs. The tests therefore request, check that nothing
 * has moved, run a frame and check again. Behaviours added to the kept object request or await
 * loads from within the engine, where the timing differs by a frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "engine/Recorder.h"
#include "engine/scene/Objects.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::Ref;
using engine::SceneManager;

namespace {

// The builder of scene A leaves the number at 0, so a 42 read back after a load proves that this
// very component survived and was not built anew.
class Counter : public engine::Behaviour {
public:
    int value = 0;
};

class Waiter : public engine::Behaviour {
public:
    // Borrowed from the test. It must be set before LoadAndReport starts, because the routine
    // writes through it at once.
    std::vector<std::string>* journal = nullptr;
    engine::Routine LoadAndReport(int index) {
        journal->push_back("requested");
        auto operation = SceneManager::LoadSceneAsync(index);
        // What follows runs on resumption, so the journal entry records the active scene and the
        // lookup as they stand then, not as they stood at the request.
        co_await operation;
        journal->push_back("resumed in scene " + std::to_string(SceneManager::ActiveSceneIndex()) +
                           (GameObject::Find("SceneB") ? " with SceneB" : ""));
    }
};

// Asks for a load from inside the frame, in its Update, once.
class Requester : public engine::Behaviour {
public:
    int index = -1;
    // Empty until the first Update, which makes it the once-only guard as well as the handle the
    // test watches.
    std::optional<engine::AsyncOperation> operation;
    std::uint64_t askedInFrame = 0;
    void Update() override {
        if (operation) return;
        operation = SceneManager::LoadSceneAsync(index);
        askedInFrame = engine::Time::frameCount();
    }
};

class Scenes : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine().scenes().Register(0, "A", [this] {
            Make("SceneA");
            GameObject& kept = Make("Kept");
            kept.AddComponent<Counter>();
            // Only the root is marked. Child is attached to it afterwards and has to survive
            // through its parent.
            engine::DontDestroyOnLoad(kept);
            Make("Child", &kept);
        });
        engine().scenes().Register(1, "B", [this] { Make("SceneB"); ++builtB; });
    }
    int builtB = 0;
};

TEST_F(Scenes, LoadDestroysUnkeptObjectsKeepsKeptOnesAndBuildsTheNextScene) {
    engine().LoadFirstScene(0);
    ASSERT_EQ(SceneManager::ActiveSceneIndex(), 0);
    // A Ref turns false once its object is destroyed, so it can still be asked after the load,
    // when a plain pointer would dangle.
    Ref<GameObject> sceneA(GameObject::Find("SceneA"));
    GameObject* kept = GameObject::Find("Kept");
    kept->GetComponent<Counter>()->value = 42;
    // Comes from no scene builder, yet it must go with the scene that was active.
    GameObject& runtime = Make("MadeAtRuntime");
    Ref<GameObject> runtimeRef(&runtime);

    auto operation = SceneManager::LoadSceneAsync(1);
    EXPECT_FALSE(operation.isDone());
    EXPECT_EQ(builtB, 0) << "a load never completes inside the call that requested it";
    RunFrames(1);
    EXPECT_TRUE(operation.isDone());
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
    EXPECT_FALSE(sceneA);
    EXPECT_FALSE(runtimeRef);
    ASSERT_NE(GameObject::Find("Kept"), nullptr);
    EXPECT_EQ(GameObject::Find("Kept")->GetComponent<Counter>()->value, 42);
    EXPECT_NE(GameObject::Find("Kept/Child"), nullptr) << "children of a kept root are kept";
    EXPECT_NE(GameObject::Find("SceneB"), nullptr);
}

// A load asked for during a frame completes in the next one: the frame that asked runs to its
// end in the scene it began with.
TEST_F(Scenes, ALoadAskedForInAFrameCompletesInTheNextFrameNotTheSame) {
    engine().LoadFirstScene(0);
    Requester& requester = GameObject::Find("Kept")->AddComponent<Requester>();
    requester.index = 1;
    // A load requested between frames is done after one RunFrames(1). This one is requested by
    // Update during the frame, so it needs a second.
    RunFrames(1);
    ASSERT_TRUE(requester.operation.has_value());
    EXPECT_FALSE(requester.operation->isDone());
    EXPECT_EQ(builtB, 0);
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
    EXPECT_NE(GameObject::Find("SceneA"), nullptr);
    RunFrames(1);
    EXPECT_TRUE(requester.operation->isDone());
    EXPECT_EQ(builtB, 1);
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
    EXPECT_EQ(SceneManager::ActiveSceneLoadedFrame(), requester.askedInFrame + 1);
}

TEST_F(Scenes, RoutineAwaitingALoadResumesAfterItCompletedEvenWhenStartedOnAKeptObject) {
    engine().LoadFirstScene(0);
    std::vector<std::string> journal;
    Waiter& waiter = GameObject::Find("Kept")->AddComponent<Waiter>();
    waiter.journal = &journal;
    waiter.StartCoroutine(waiter.LoadAndReport(1));
    // StartCoroutine runs the routine up to its first wait, so the entry is there before any frame
    // has run.
    EXPECT_EQ(journal, std::vector<std::string>{"requested"});
    RunFrames(1);  // the load completes in step 8, after routines ran
    EXPECT_EQ(journal.size(), 1u);
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"requested", "resumed in scene 1 with SceneB"}));
}

TEST_F(Scenes, UnknownSceneIsAnErrorAndItsOperationIsDone) {
    engine().LoadFirstScene(0);
    auto operation = SceneManager::LoadSceneAsync(9);
    // Done here does not mean loaded: the operation ends at once, with an error logged and scene 0
    // still active.
    EXPECT_TRUE(operation.isDone());
    EXPECT_FALSE(Errors().empty());
    RunFrames(2);
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
}

TEST_F(Scenes, LoadByNameAndRepeatedLoadsOfTheSameScene) {
    engine().LoadFirstScene(0);
    SceneManager::LoadSceneAsync("B");
    RunFrames(1);
    SceneManager::LoadSceneAsync(1);
    RunFrames(1);
    // The name "B" and the index 1 lead to the same builder, and loading the scene that is already
    // active builds it again.
    EXPECT_EQ(builtB, 2);
    int count = 0;
    engine().world().ForEachActive([&](GameObject& o) { count += o.name() == "SceneB"; return true; });
    EXPECT_EQ(count, 1) << "the old copy went with the reload";
}

}  // namespace
