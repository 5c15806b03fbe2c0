// The world's frame steps and build scopes: the engine's own, for the frame
// loop, the scene loader and the engine's tests and benchmarks. Game code
// builds through engine::Build or a template and never runs a frame step.
#pragma once

#if !defined(OUTPOST_ENGINE_INTERNAL)
#error "engine/internal is the engine's own: include engine/Behaviour.h and the service headers instead"
#endif

#include "engine/scene/World.h"

namespace engine {

class WorldFrame {
public:
    /// Frame step 5: pending Start calls, repeated until none is pending.
    static void RunStartPhase(World& world) { world.RunStartPhase(); }
    /// Frame step 6: Update of every live behaviour that has started, in build order.
    static void RunUpdates(World& world) { world.RunUpdates(); }
    /// End of frame: frees destroyed objects and closes holes in the update list.
    static void FreeDestroyed(World& world) { world.FreeDestroyed(); }
    /// OnApplicationPause to every live behaviour.
    static void BroadcastApplicationPause(World& world, bool paused) { world.BroadcastApplicationPause(paused); }

    /// While a builder runs, lifecycle calls wait; when the outermost scope
    /// closes, Awake and OnEnable run in build order.
    class BuildScope {
    public:
        explicit BuildScope(World& world) : world_(world) { world_.BeginBuild(); }
        ~BuildScope() { world_.EndBuildScope(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& world_;
    };
};

}  // namespace engine
