// The kit's presence in a scene: it carries the game's hooks for every kit
// component of that scene. Without one the kit runs on empty hooks.
#pragma once

#include "engine/Behaviour.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/World.h"
#include "platform/shooter/GameHooks.h"

namespace platform::shooter {

class ShooterKit : public engine::Behaviour {
public:
    /// Filled by the game's binding; read by the kit at each call.
    GameHooks hooks;

    /// The kit of the running scene (the first active one), or nullptr.
    static ShooterKit* Current() {
        // Asked by every enemy every frame: the kit last seen active still is while the world and
        // its structure stand (activation changes the structure).
        if (ShooterKit* kit = seen_.get(); kit && engine::Engine::HasCurrent()) {
            const engine::World& world = engine::Engine::Current().world();
            if (seenIn_ == world.structureMark()) return kit;
        }
        return Find();
    }
    /// The current kit's hooks, or a set of empty ones. Do not keep the reference across frames.
    static const GameHooks& Hooks() {
        const ShooterKit* kit = Current();
        return kit ? kit->hooks : NoHooks();
    }

private:
    static ShooterKit* Find();
    static const GameHooks& NoHooks();

    static inline engine::Ref<ShooterKit> seen_;
    static inline engine::StructureMark seenIn_;
};

}  // namespace platform::shooter
