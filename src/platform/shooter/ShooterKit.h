// The kit's presence in a scene: it carries the game's hooks for every kit
// component of that scene. Without one the kit runs on empty hooks.
#pragma once

#include "engine/Behaviour.h"
#include "platform/shooter/GameHooks.h"

namespace platform::shooter {

class ShooterKit : public engine::Behaviour {
public:
    /// Filled by the game's binding; read by the kit at each call.
    GameHooks hooks;

    /// The kit of the running scene (the first active one), or nullptr.
    static ShooterKit* Current();
    /// The current kit's hooks, or a set of empty ones. Do not keep the reference across frames.
    static const GameHooks& Hooks();
};

}  // namespace platform::shooter
