/*
 * Keeps scene builders by index and swaps the running scene for another. A request is queued with
 * the frame it was made in, and CompleteReadyLoad later takes one from the front and passes it to
 * Load, which clears the old objects and runs the builder. The caller's operation and the queue
 * share one state object, so marking it done there is what wakes a waiting routine. LoadNow goes
 * straight to Load and leaves the queue alone.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Debug.h"
#include "engine/core/Services.h"
#include "engine/internal/WorldFrame.h"
#include "engine/core/Guard.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/scene/World.h"

namespace engine {

SceneManager::SceneManager(World& world, const TimeState& time) : world_(world), time_(time) {}

void SceneManager::Register(int buildIndex, std::string name, SceneBuilder builder) {
    // Registering an index again replaces its earlier name and builder.
    scenes_[buildIndex] = Entry{std::move(name), std::move(builder)};
}

AsyncOperation SceneManager::LoadSceneAsync(int buildIndex) { return Service<SceneManager>::Get().RequestLoad(buildIndex); }

AsyncOperation SceneManager::LoadSceneAsync(std::string_view name) { return Service<SceneManager>::Get().RequestLoad(name); }

int SceneManager::ActiveSceneIndex() { return Service<SceneManager>::Get().activeIndex(); }

std::uint64_t SceneManager::ActiveSceneLoadedFrame() { return Service<SceneManager>::Get().loadedFrame(); }

bool SceneManager::ActiveSceneHasRunAFrame() {
    const SceneManager& scenes = Service<SceneManager>::Get();
    // Strictly greater: a scene built in frame 10 gives true from frame 11 on. An index of -1
    // means no scene has been loaded yet.
    return scenes.activeIndex() >= 0 && scenes.time_.frameCount > scenes.loadedFrame();
}

AsyncOperation SceneManager::RequestLoad(int buildIndex) {
    auto state = std::make_shared<AsyncOperation::State>();
    state->sceneIndex = buildIndex;
    if (!scenes_.contains(buildIndex)) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded because it has not been added to the build settings");
        state->done = true;  // nothing will ever load; do not leave awaiting routines hanging
        return AsyncOperation(state);
    }
    pending_.push_back({state, time_.frameCount});
    return AsyncOperation(state);
}

AsyncOperation SceneManager::RequestLoad(std::string_view name) {
    // The map is walked in index order, so the lowest build index wins when two scenes share a
    // name.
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
    // At most one load per call. Two requests made in frame 5 are both ready in frame 6, but the
    // second waits for the next call.
    if (pending_.empty() || pending_.front().requestedInFrame >= time_.frameCount) return;
    Pending next = std::move(pending_.front());
    // Removed before the load, so a request made by the builder itself simply joins the end of the
    // queue.
    pending_.pop_front();
    Load(next.state->sceneIndex);
    next.state->done = true;
}

void SceneManager::Load(int buildIndex) {
    Trace::Emit("scene", {{"index", buildIndex}, {"phase", "begin"}});
    World& world = world_;
    world.DestroySceneObjects();
    // Set before the builder runs, so code called from it already sees the new scene's index and
    // frame.
    activeIndex_ = buildIndex;
    loadedFrame_ = time_.frameCount;
    {
        WorldFrame::BuildScope scope(world);
        Guarded([&] { scenes_[buildIndex].builder(); });
    }
    Trace::Emit("scene", {{"index", buildIndex}, {"phase", "loaded"}});
}

}  // namespace engine
