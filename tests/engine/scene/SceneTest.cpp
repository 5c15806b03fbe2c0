#include <gtest/gtest.h>

#include "engine/Recorder.h"
#include "engine/scene/Objects.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::Ref;
using engine::SceneManager;

namespace {

class Counter : public engine::Behaviour {
public:
    int value = 0;
};

class Waiter : public engine::Behaviour {
public:
    std::vector<std::string>* journal = nullptr;
    engine::Routine LoadAndReport(int index) {
        journal->push_back("requested");
        auto operation = SceneManager::LoadSceneAsync(index);
        co_await operation;
        journal->push_back("resumed in scene " + std::to_string(SceneManager::ActiveSceneIndex()) +
                           (GameObject::Find("SceneB") ? " with SceneB" : ""));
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
    Ref<GameObject> sceneA(GameObject::Find("SceneA"));
    GameObject* kept = GameObject::Find("Kept");
    kept->GetComponent<Counter>()->value = 42;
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

TEST_F(Scenes, RoutineAwaitingALoadResumesAfterItCompletedEvenWhenStartedOnAKeptObject) {
    engine().LoadFirstScene(0);
    std::vector<std::string> journal;
    Waiter& waiter = GameObject::Find("Kept")->AddComponent<Waiter>();
    waiter.journal = &journal;
    waiter.StartCoroutine(waiter.LoadAndReport(1));
    EXPECT_EQ(journal, std::vector<std::string>{"requested"});
    RunFrames(1);  // the load completes in step 8, after routines ran
    EXPECT_EQ(journal.size(), 1u);
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"requested", "resumed in scene 1 with SceneB"}));
}

TEST_F(Scenes, UnknownSceneIsAnErrorAndItsOperationIsDone) {
    engine().LoadFirstScene(0);
    auto operation = SceneManager::LoadSceneAsync(9);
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
    EXPECT_EQ(builtB, 2);
    int count = 0;
    engine().world().ForEachActive([&](GameObject& o) { count += o.name() == "SceneB"; return true; });
    EXPECT_EQ(count, 1) << "the old copy went with the reload";
}

}  // namespace
