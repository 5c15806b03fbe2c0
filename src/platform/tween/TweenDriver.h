// The one kept behaviour that owns the running tweens and advances them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/core/Messages.h"
#include "platform/tween/TweenArgs.h"
#include "platform/tween/TweenHandle.h"

namespace platform::tween {

/// Why one driver and not a component per tween: the frame then has exactly
/// one place where tweens move (this Update, in step 6 with the other
/// updates), they move in the order they were started, and the list outlives
/// scene loads while the objects it animates do not. The driver is created
/// on the first tween, on an object of its own kept across loads; it ends
/// with the engine. Game code uses the calls of Tween.h, not this class.
class TweenDriver final : public engine::Behaviour {
public:
    enum class Kind { Scale, Rotate, Move, Value };

    /// The driver, created on first use.
    static TweenDriver& Instance();
    /// The driver if one exists, else nullptr.
    static TweenDriver* Existing();

    TweenHandle Start(Kind kind, engine::GameObject& object, const TweenArgs& args);
    void StopAll();
    void Stop(const engine::GameObject& object);
    bool Stop(TweenHandle tween);
    std::size_t Count() const;
    std::size_t Count(const engine::GameObject& object) const;
    bool IsRunning(TweenHandle tween) const;

    void Awake() override;
    /// Advances every tween by this frame's scaled or unscaled time.
    void Update() override;

private:
    struct Running;

    /// One step of one tween; false when it has ended (finished, or its object went).
    bool Advance(Running& tween);
    void Apply(Running& tween, float eased);
    void Notify(Running& tween, const TweenCallback& callback, const engine::Ref<engine::GameObject>& target,
                const engine::MessageArg& value);
    bool Alive(const Running& tween) const;
    void Sweep();

    std::vector<std::unique_ptr<Running>> tweens_;
    std::uint64_t nextId_ = 1;
    bool advancing_ = false;
};

}  // namespace platform::tween
