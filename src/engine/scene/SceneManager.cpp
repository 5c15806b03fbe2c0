/*
 * Queues scene loads and carries them out one at a time. A request for a registered index puts a
 * shared state and the current frame number in the queue; CompleteReadyLoad later takes the front
 * entry, clears out the old scene, runs the new one's builder and marks the state done, which the
 * operation handed to the caller sees. LoadNow goes straight to the same Load without the queue.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/internal/WorldFrame.h"
#include "engine/core/Guard.h"
#include "engine/runtime/Trace.h"
#include "engine/scene/World.h"

namespace engine {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

void SceneManager::Register(int buildIndex, std::string name, SceneBuilder builder) {
    scenes_[buildIndex] = Entry{std::move(name), std::move(builder)};
}

AsyncOperation SceneManager::LoadSceneAsync(int buildIndex) { return Engine::Current().scenes().RequestLoad(buildIndex); }

AsyncOperation SceneManager::LoadSceneAsync(std::string_view name) { return Engine::Current().scenes().RequestLoad(name); }

int SceneManager::ActiveSceneIndex() { return Engine::Current().scenes().activeIndex(); }

std::uint64_t SceneManager::ActiveSceneLoadedFrame() { return Engine::Current().scenes().loadedFrame(); }

bool SceneManager::ActiveSceneHasRunAFrame() {
    Engine& engine = Engine::Current();
    // Strict, because the counter still equals the loaded frame while the building frame runs: a
    // scene built in frame 10 gives false in 10 and true from 11.
    return engine.scenes().activeIndex() >= 0 && engine.time().frameCount > engine.scenes().loadedFrame();
}

AsyncOperation SceneManager::RequestLoad(int buildIndex) {
    auto state = std::make_shared<AsyncOperation::State>();
    state->sceneIndex = buildIndex;
    if (!scenes_.contains(buildIndex)) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded because it has not been added to the build settings");
        state->done = true;  // nothing will ever load; do not leave awaiting routines hanging
        return AsyncOperation(state);
    }
    pending_.push_back({state, engine_.time().frameCount});
    return AsyncOperation(state);
}

AsyncOperation SceneManager::RequestLoad(std::string_view name) {
    // Walked by ascending build index, so of two scenes sharing a name the lower index is loaded.
    for (const auto& [index, entry] : scenes_)
        if (entry.name == name) return RequestLoad(index);
    Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded because it has not been added to the build settings");
    auto state = std::make_shared<AsyncOperation::State>();
    state->done = true;
    return AsyncOperation(state);
}

void SceneManager::LoadNow(int buildIndex) {
    if (!scenes_.contains(buildIndex)) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded because it has not been added to the build settings");
        return;
    }
    Load(buildIndex);
}

void SceneManager::CompleteReadyLoad() {
    // The front request is the oldest, so when it must wait, those behind it wait too. One made in
    // frame 7 is held until the counter reads 8.
    if (pending_.empty() || pending_.front().requestedInFrame >= engine_.time().frameCount) return;
    // Taken off the queue before the builder runs, since that may request a load of its own.
    Pending next = std::move(pending_.front());
    pending_.pop_front();
    Load(next.state->sceneIndex);
    next.state->done = true;
}

void SceneManager::Load(int buildIndex) {
    Trace::Emit("scene", {{"index", buildIndex}, {"phase", "begin"}});
    World& world = engine_.world();
    world.DestroySceneObjects();
    // Changed after the old objects are gone, so their OnDestroy still reads the old index while
    // the builder reads the new one.
    activeIndex_ = buildIndex;
    loadedFrame_ = engine_.time().frameCount;
    {
        WorldFrame::BuildScope scope(world);
        Guarded([&] { scenes_[buildIndex].builder(); });
    }
    Trace::Emit("scene", {{"index", buildIndex}, {"phase", "loaded"}});
}

}  // namespace engine
