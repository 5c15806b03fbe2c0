// Tweens keep a weak handle to their object and check it before every touch
// and after every callback, because a callback may destroy the object, stop
// tweens or start new ones while the list is being walked.
#include "platform/tween/TweenDriver.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/Behaviour.h"
#include "engine/core/Guard.h"
#include "engine/core/Trace.h"
#include "engine/core/Messages.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Shared.h"
#include "engine/scene/Transform.h"

namespace platform::tween {
namespace {

// The short name written to the trace; CallName gives the name used in logged messages. The return
// after the switch covers a value outside the enum.
const char* KindName(TweenDriver::Kind kind) {
    switch (kind) {
        case TweenDriver::Kind::Scale: return "scale";
        case TweenDriver::Kind::Rotate: return "rotate";
        case TweenDriver::Kind::Move: return "move";
        case TweenDriver::Kind::Value: return "value";
    }
    return "unknown";
}

const char* CallName(TweenDriver::Kind kind) {
    switch (kind) {
        case TweenDriver::Kind::Scale: return "ScaleTo";
        case TweenDriver::Kind::Rotate: return "RotateBy";
        case TweenDriver::Kind::Move: return "MoveTo";
        case TweenDriver::Kind::Value: return "ValueTo";
    }
    return "Tween";
}

// A negative or NaN duration would run the clock backwards; it is read as 0.
float NonNegative(float seconds, const char* call, const char* name, const engine::GameObject& object) {
    // The test is written as >= because a comparison with NaN is false, so NaN falls through to
    // the warning together with the negative values.
    if (seconds >= 0.0f) return seconds;
    engine::Debug::LogWarning(std::string(call) + " on " + object.name() + ": \"" + name +
                              "\" must not be negative; 0 is used");
    return 0.0f;
}

// A single axis wins over the whole vector: base (1, 2, 3) with only y = 5 gives (1, 5, 3). Axes
// that were not given keep the base, which is how a tween can move along one axis alone.
glm::vec3 WithAxes(glm::vec3 base, const TweenArgs& args) {
    if (args.x) base.x = *args.x;
    if (args.y) base.y = *args.y;
    if (args.z) base.z = *args.z;
    return base;
}

bool HasAxis(const TweenArgs& args) { return args.x || args.y || args.z; }

// Exact at both ends: a * (1 - t) + b * t gives a at 0 and b at 1.
template <class V>
V Mix(const V& a, const V& b, float t) {
    return a * (1.0f - t) + b * t;
}

}  // namespace

// One entry of the list. It waits out delayLeft, takes its start values once when begun turns
// true, then runs on elapsed. Ending it means setting stopped; the memory goes later, in Sweep.
struct TweenDriver::Running {
    std::uint64_t id = 0;
    Kind kind = Kind::Value;
    // Reads as null once the object is gone, which Alive treats the same as stopped.
    engine::Ref<engine::GameObject> object;
    TweenArgs args;
    // Frame in which Start was called; Update leaves the tween alone until a later frame.
    std::uint64_t startFrame = 0;
    double delayLeft = 0;
    double elapsed = 0;       // seconds into the current run
    bool begun = false;       // the delay is over and the start values are taken
    bool backwards = false;   // ping-pong: this run goes back to the start
    bool stopped = false;
    glm::vec3 startVector{0.0f};
    // The target scale or position; for Rotate it holds the whole turn as Euler angles in degrees.
    // Value tweens leave it unused and read from and to out of args.
    glm::vec3 endVector{0.0f};
    glm::quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

TweenDriver& TweenDriver::Instance() {
    return engine::SharedSlot<TweenDriver>::GetOrCreate("TweenDriver");
}

TweenDriver* TweenDriver::Existing() { return engine::SharedSlot<TweenDriver>::Get(); }

void TweenDriver::Awake() { engine::SharedSlot<TweenDriver>::Claim(*this, true); }

// Refused calls return a null handle before anything is changed, so a bad call does not stop a
// tween that is already running on the object.
TweenHandle TweenDriver::Start(Kind kind, engine::GameObject& object, const TweenArgs& args) {
    const char* call = CallName(kind);
    if (object.isDestroyed()) {
        engine::Debug::LogError(std::string(call) + " on " + object.name() + ": the object is destroyed");
        return {};
    }
    // Doubles as the flag and as the text of the error: it stays null when the arguments suffice.
    const char* missing = nullptr;
    switch (kind) {
        case Kind::Scale:
            if (!args.scale && !HasAxis(args)) missing = "\"scale\", \"x\", \"y\" or \"z\"";
            break;
        case Kind::Rotate:
            if (!args.amount && !HasAxis(args)) missing = "\"amount\", \"x\", \"y\" or \"z\"";
            break;
        case Kind::Move:
            if (!args.position && !HasAxis(args)) missing = "\"position\", \"x\", \"y\" or \"z\"";
            break;
        // Apply looks at the type of from alone and reads to as the same type, so a number paired
        // with a 2-vector has to be refused here.
        case Kind::Value:
            if (!args.from || !args.to || args.from->isVector() != args.to->isVector())
                missing = "\"from\" and \"to\", both numbers or both 2-vectors,";
            break;
    }
    if (missing) {
        engine::Debug::LogError(std::string(call) + " on " + object.name() + ": no " + missing + " given");
        return {};
    }

    // A new scale, rotate or move replaces the running one of its kind on the same object, since
    // both would write the same property; the replaced tween gets no onComplete. Value tweens
    // write no property and may run side by side. The old entry is only marked, because Start may
    // be called from a callback during the walk.
    if (kind != Kind::Value)
        for (auto& running : tweens_)
            if (!running->stopped && running->kind == kind && running->object.get() == &object) running->stopped = true;

    auto tween = std::make_unique<Running>();
    tween->id = nextId_++;
    tween->kind = kind;
    tween->object = &object;
    // The copy makes the tween independent of the caller's arguments; time and delay are then
    // overwritten with their checked values.
    tween->args = args;
    tween->args.time = NonNegative(args.time, call, "time", object);
    tween->args.delay = NonNegative(args.delay, call, "delay", object);
    tween->delayLeft = tween->args.delay;
    tween->startFrame = engine::Time::frameCount();
    // Taken before the push, because the move leaves the local pointer empty.
    const TweenHandle handle{tween->id};
    tweens_.push_back(std::move(tween));

    if (engine::Trace::enabled())
        engine::Trace::Emit("tween", {{"action", "start"},
                                      {"type", KindName(kind)},
                                      {"object", object.name()},
                                      {"time", tweens_.back()->args.time},
                                      {"delay", tweens_.back()->args.delay},
                                      {"ease", EaseTypeName(args.easeType)}});
    return handle;
}

// Ends tweens without their onComplete. Called from a callback, it only marks them: Sweep does
// nothing during the walk, and Update sweeps at its end.
void TweenDriver::StopAll() {
    for (auto& tween : tweens_) tween->stopped = true;
    if (engine::Trace::enabled()) engine::Trace::Emit("tween", {{"action", "stop_all"}});
    Sweep();
}

void TweenDriver::Stop(const engine::GameObject& object) {
    for (auto& tween : tweens_)
        if (tween->object.get() == &object) tween->stopped = true;
    if (engine::Trace::enabled()) engine::Trace::Emit("tween", {{"action", "stop"}, {"object", object.name()}});
    Sweep();
}

// True only if this call ended a live tween; an unknown handle, or one whose object is gone, gives
// false. A null handle matches nothing because ids start at 1.
bool TweenDriver::Stop(TweenHandle handle) {
    for (auto& tween : tweens_) {
        if (tween->id != handle.id) continue;
        // Read before the mark, which would make Alive false. After Sweep the entry may be freed,
        // so the loop must return and not go on.
        const bool wasRunning = Alive(*tween);
        tween->stopped = true;
        Sweep();
        return wasRunning;
    }
    return false;
}

bool TweenDriver::Alive(const Running& tween) const { return !tween.stopped && tween.object; }

// Asks Alive and not the size of the list, which during a walk still holds stopped entries and may
// hold some whose object is gone.
std::size_t TweenDriver::Count() const {
    std::size_t count = 0;
    for (const auto& tween : tweens_) count += Alive(*tween) ? 1 : 0;
    return count;
}

std::size_t TweenDriver::Count(const engine::GameObject& object) const {
    std::size_t count = 0;
    for (const auto& tween : tweens_) count += Alive(*tween) && tween->object.get() == &object ? 1 : 0;
    return count;
}

bool TweenDriver::IsRunning(TweenHandle handle) const {
    for (const auto& tween : tweens_)
        if (tween->id == handle.id) return Alive(*tween);
    return false;
}

void TweenDriver::Update() {
    const std::uint64_t frame = engine::Time::frameCount();
    // Keeps Sweep from erasing while entries are walked by index and a callback may be running out
    // of one of them.
    advancing_ = true;
    // Tweens started during the walk are appended and wait for the next frame;
    // entries stay where they are (unique_ptr) however the vector grows.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Running* tween = tweens_[i].get();
        // The frame test also holds back a tween started earlier in this same frame, before Update
        // ran, so that it does not consume a frame time that began before it.
        if (tween->stopped || tween->startFrame >= frame) continue;
        if (!Advance(*tween)) tween->stopped = true;
    }
    advancing_ = false;
    Sweep();
}

bool TweenDriver::Advance(Running& tween) {
    if (!Alive(tween)) return false;
    engine::GameObject& object = *tween.object;
    // An inactive object pauses its tween: neither the delay nor the run loses time, and it goes
    // on from there once active again.
    if (!object.activeInHierarchy()) return true;
    const TweenArgs& args = tween.args;
    double step = args.ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();

    if (!tween.begun) {
        tween.delayLeft -= step;
        if (tween.delayLeft > 0) return true;
        // The part of the frame beyond the delay counts towards the run. With a delay of 0.5 and
        // frames of 0.2, delayLeft goes 0.3, 0.1, -0.1, and the run starts with 0.1 seconds
        // already spent.
        step = -tween.delayLeft;
        tween.begun = true;
        engine::Transform& transform = object.transform();
        // Start values are read now and not in Start, so the tween sets out from wherever the
        // object is when the delay ends.
        switch (tween.kind) {
            case Kind::Scale:
                tween.startVector = transform.localScale();
                tween.endVector = WithAxes(args.scale.value_or(tween.startVector), args);
                break;
            case Kind::Move:
                tween.startVector = args.isLocal ? transform.localPosition() : transform.position();
                tween.endVector = WithAxes(args.position.value_or(tween.startVector), args);
                break;
            case Kind::Rotate:
                tween.startRotation = transform.localRotation();
                // The amount is in full turns: 0.25 becomes 90 degrees. Axes that were not given
                // stay 0 and do not turn.
                tween.endVector = WithAxes(args.amount.value_or(glm::vec3(0.0f)), args) * 360.0f;
                break;
            case Kind::Value:
                break;
        }
    }

    bool finished = false;
    float progress = 1.0f;
    const double run = args.time;
    // Guards the division below. A time of 0 keeps progress at 1 and so jumps to the end value;
    // with a loop type it does not finish and sets that value again each frame until stopped.
    if (run > 0) {
        tween.elapsed += step;
        if (tween.elapsed >= run) {
            if (args.loopType == LoopType::None) {
                tween.elapsed = run;
                finished = true;
            } else {
                // A long frame may end several runs at once. With a run of 1 and elapsed at 3.2,
                // three runs have ended and 0.2 remains; three is odd, so a ping-pong turns round,
                // while an even number would leave its direction as it was.
                const double runsEnded = std::floor(tween.elapsed / run);
                tween.elapsed -= runsEnded * run;
                if (args.loopType == LoopType::PingPong && std::fmod(runsEnded, 2.0) == 1.0)
                    tween.backwards = !tween.backwards;
            }
        }
        progress = static_cast<float>(tween.elapsed / run);
    } else {
        finished = args.loopType == LoopType::None;
    }
    // Mirrored before easing, so the way back retraces the same curve: 0.2 into a backward run is
    // eased as 0.8.
    if (tween.backwards) progress = 1.0f - progress;

    Apply(tween, Ease(args.easeType, progress));
    // onUpdate may have stopped the tween or destroyed its object; then onComplete must not run,
    // and object must not be touched again.
    if (!Alive(tween)) return false;
    if (finished) {
        // The tween is marked stopped only after this returns, so Count and IsRunning still
        // include it when asked from inside onComplete. Looping tweens do not get here.
        Notify(tween, args.onComplete, args.onCompleteTarget, engine::MessageArg{});
        return false;
    }
    return true;
}

// Writes the value for the eased progress, then reports it to onUpdate. The callback comes last
// because transform may be gone after it.
void TweenDriver::Apply(Running& tween, float eased) {
    engine::GameObject& object = *tween.object;
    engine::Transform& transform = object.transform();
    const TweenArgs& args = tween.args;
    engine::MessageArg value;
    switch (tween.kind) {
        case Kind::Scale:
            transform.SetLocalScale(Mix(tween.startVector, tween.endVector, eased));
            value = transform.localScale();
            break;
        case Kind::Move: {
            const glm::vec3 position = Mix(tween.startVector, tween.endVector, eased);
            if (args.isLocal) transform.SetLocalPosition(position);
            else transform.SetPosition(position);
            value = position;
            break;
        }
        case Kind::Rotate: {
            // The angles are interpolated, not the quaternions, so amounts of a whole turn or more
            // are really turned through. Multiplying on the right applies the turn about the
            // object's own starting axes.
            const glm::vec3 degrees = tween.endVector * eased;
            transform.SetLocalRotation(tween.startRotation * glm::quat(glm::radians(degrees)));
            value = degrees;
            break;
        }
        case Kind::Value:
            if (args.from->isVector()) value = Mix(args.from->vector(), args.to->vector(), eased);
            else value = Mix(args.from->number(), args.to->number(), eased);
            break;
    }
    Notify(tween, args.onUpdate, args.onUpdateTarget, value);
}

void TweenDriver::Notify(Running& tween, const TweenCallback& callback, const engine::Ref<engine::GameObject>& target,
                         const engine::MessageArg& value) {
    // The callback may stop tweens; they are only marked during the walk, so
    // `callback` (part of this tween) stays in place while it runs.
    if (callback.call()) {
        engine::Guarded([&] { callback.call()(value); });
        return;
    }
    if (callback.methodName().empty()) return;
    // A target that was named but is gone is skipped, like every missing object.
    const bool named = target.handle() != engine::Handle{};
    // Without a named target, the message goes to the tween's own object.
    engine::GameObject* receiver = named ? target.get() : tween.object.get();
    if (receiver) engine::SendMessage(*receiver, callback.methodName(), value);
}

// Removes marked entries and keeps the rest in start order. A tween whose object is gone is not
// marked yet; the next Update does that through Advance.
void TweenDriver::Sweep() {
    if (advancing_) return;
    std::erase_if(tweens_, [](const std::unique_ptr<Running>& tween) { return tween->stopped; });
}

}  // namespace platform::tween
