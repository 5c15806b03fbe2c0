// The named parameters every tween is started with, and their defaults:
// time 1 s, no delay, no loop, the ease-out exponential curve, scaled time;
// and the handle a started tween is named by (the driver and the calls share both).
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Behaviour.h"
#include "engine/core/Messages.h"
#include "platform/tween/Easing.h"

namespace platform::tween {

/// Names one started tween; a null handle (false) means nothing was started.
struct TweenHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(TweenHandle, TweenHandle) = default;
};

/// What happens after a run: nothing (the tween ends), start again from the
/// start, or run back to the start and then forth again.
enum class LoopType { None = 0, Loop = 1, PingPong = 2 };

/// The start or end of a value tween: a number or a 2-vector.
class TweenValue {
public:
    TweenValue() = default;
    template <class N>
        requires std::is_arithmetic_v<N>
    TweenValue(N number) : value_(static_cast<float>(number)) {}
    TweenValue(glm::vec2 vector) : value_(vector) {}

    bool isVector() const { return std::holds_alternative<glm::vec2>(value_); }
    float number() const { return isVector() ? 0.0f : std::get<float>(value_); }
    glm::vec2 vector() const { return isVector() ? std::get<glm::vec2>(value_) : glm::vec2(number()); }

private:
    std::variant<float, glm::vec2> value_{0.0f};
};

/// A callback by name (a method in the message table of a behaviour on the
/// target object, reached through SendMessage) or by callable. A callable
/// may take the value as a MessageArg, as a float (or anything a float
/// converts to, such as int), as a glm::vec2, or nothing at all.
class TweenCallback {
public:
    using Call = std::function<void(const engine::MessageArg&)>;

    TweenCallback() = default;
    TweenCallback(const char* methodName) : methodName_(methodName ? methodName : "") {}
    TweenCallback(std::string methodName) : methodName_(std::move(methodName)) {}
    template <class F>
        requires(!std::convertible_to<F, std::string> && !std::same_as<std::remove_cvref_t<F>, TweenCallback>)
    TweenCallback(F callable) {
        if constexpr (std::invocable<F&, const engine::MessageArg&>) {
            call_ = std::move(callable);
        } else if constexpr (std::invocable<F&, float>) {
            call_ = [f = std::move(callable)](const engine::MessageArg& arg) mutable {
                f(engine::MessageArgAs<float>(arg, "onupdate"));
            };
        } else if constexpr (std::invocable<F&, glm::vec2>) {
            call_ = [f = std::move(callable)](const engine::MessageArg& arg) mutable {
                f(engine::MessageArgAs<glm::vec2>(arg, "onupdate"));
            };
        } else {
            static_assert(std::invocable<F&>, "a tween callback takes the value (MessageArg, float or glm::vec2) or nothing");
            call_ = [f = std::move(callable)](const engine::MessageArg&) mutable { f(); };
        }
    }

    bool empty() const { return methodName_.empty() && !call_; }
    explicit operator bool() const { return !empty(); }
    const std::string& methodName() const { return methodName_; }
    const Call& call() const { return call_; }

private:
    std::string methodName_;
    Call call_;
};

/// The parameter set of one tween. Designated initializers name them in this
/// order, for example
///   ScaleTo(element, {.x = 1.1f, .y = 1.1f, .time = 0.3f, .loopType = LoopType::PingPong});
/// A parameter that is not given takes the default written here (every
/// member has an initializer, so leaving one out draws no warning).
struct TweenArgs {
    /// Scale-to: the target local scale.
    std::optional<glm::vec3> scale{};
    /// Rotate-by: the rotation to add, in full turns about each own axis.
    std::optional<glm::vec3> amount{};
    /// Move-to: the target position (world, or the parent's space with isLocal).
    std::optional<glm::vec3> position{};
    /// One axis only: the target of scale-to or move-to on that axis, or the
    /// turns of rotate-by about it. An axis given here wins over the vector.
    std::optional<float> x{};
    std::optional<float> y{};
    std::optional<float> z{};
    /// Move-to: the position is in the parent's space.
    bool isLocal = false;
    /// Value tween: start and end, both numbers or both 2-vectors.
    std::optional<TweenValue> from{};
    std::optional<TweenValue> to{};
    /// Seconds of one run.
    float time = 1.0f;
    /// Seconds to wait before the first run.
    float delay = 0.0f;
    LoopType loopType = LoopType::None;
    EaseType easeType = EaseType::EaseOutExpo;
    /// Called on every step with the current value: a float or glm::vec2 for a
    /// value tween; a glm::vec3 otherwise: the new scale or position, or the
    /// degrees turned so far in this run.
    TweenCallback onUpdate{};
    /// The object whose method onUpdate names; none: the tween's own object.
    engine::Ref<engine::GameObject> onUpdateTarget{};
    /// Run on the unscaled clock, so the tween goes on at time scale 0.
    bool ignoreTimeScale = false;
    /// Called once, without a value, when a tween that does not loop has
    /// finished its run (not when it is stopped or its object goes).
    TweenCallback onComplete{};
    /// The object whose method onComplete names; none: the tween's own object.
    engine::Ref<engine::GameObject> onCompleteTarget{};
};

}  // namespace platform::tween
