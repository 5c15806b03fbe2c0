// Scenes by build index. A load is a request applied at a fixed point of a
// later frame (step 8): every object not kept is destroyed, the new scene is
// built, and the operation reports done.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"

namespace engine {

class World;
struct TimeState;

/// A scene load in progress; a routine may `co_await` it.
class AsyncOperation {
public:
    struct State {
        int sceneIndex = -1;
        bool done = false;
    };
    AsyncOperation() : state_(std::make_shared<State>()) {}
    explicit AsyncOperation(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool isDone() const { return state_->done; }
    float progress() const { return state_->done ? 1.0f : 0.0f; }
    int sceneIndex() const { return state_->sceneIndex; }

    Wait operator co_await() const {
        auto state = state_;
        return WaitUntil([state] { return state->done; });
    }

private:
    std::shared_ptr<State> state_;
};

/// Builds a scene's objects; lifecycle calls wait until it returns.
using SceneBuilder = std::function<void()>;

class SceneManager {
public:
    SceneManager(World& world, const TimeState& time);

    /// Registers the builder of a build index, with a name for loads by name.
    void Register(int buildIndex, std::string name, SceneBuilder builder);

    /// Static forms for game code; they act on the current engine.
    static AsyncOperation LoadSceneAsync(int buildIndex);
    static AsyncOperation LoadSceneAsync(std::string_view name);
    static int ActiveSceneIndex();
    /// The frame in which the active scene was built; its first frame has run once
    /// Time::frameCount() has moved past it (its objects have started).
    static std::uint64_t ActiveSceneLoadedFrame();
    static bool ActiveSceneHasRunAFrame();

    AsyncOperation RequestLoad(int buildIndex);
    AsyncOperation RequestLoad(std::string_view name);
    /// Loads at once, outside the frame: the first scene at start.
    void LoadNow(int buildIndex);
    /// Frame step 8: completes the oldest request made in an earlier frame.
    void CompleteReadyLoad();
    int activeIndex() const { return activeIndex_; }
    std::uint64_t loadedFrame() const { return loadedFrame_; }
    bool HasPendingLoad() const { return !pending_.empty(); }

private:
    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    struct Pending {
        std::shared_ptr<AsyncOperation::State> state;
        std::uint64_t requestedInFrame;
    };
    void Load(int buildIndex);

    World& world_;
    const TimeState& time_;
    std::map<int, Entry> scenes_;
    std::deque<Pending> pending_;
    int activeIndex_ = -1;
    std::uint64_t loadedFrame_ = 0;
};

}  // namespace engine
