// The tween library's calls: scale-to, rotate-by, move-to and value tweens on
// a scene object, stopping them and counting them. Main thread only.
//
// How a tween runs (see TweenDriver for where in the frame):
// - It takes its first step in the frame after the one that started it, so
//   whether it starts before or after the driver's update in a frame changes
//   nothing.
// - It waits `delay` seconds, then runs for `time` seconds per run. The start
//   values of scale, rotation and position are taken when the first run
//   begins, so a change made during the delay is where the tween starts from.
// - Loop starts each run again from the start; PingPong runs back to the
//   start and forth again, the same curve played backwards. Time that
//   overshoots the end of a run is carried into the next one.
// - Scaled time by default (time scale 0 holds it); ignoreTimeScale runs it
//   on the unscaled clock.
// - It holds while its object is inactive in the hierarchy, and ends as soon
//   as its object is destroyed; nothing touches the object after that.
// - A new scale, rotate or move tween on an object replaces the running one
//   of the same kind there, so two tweens never fight over one value.
// - Stopping leaves the object where the tween had put it.
#pragma once

#include <cstddef>

#include "engine/Behaviour.h"
#include "platform/tween/TweenArgs.h"
#include "platform/tween/TweenHandle.h"

namespace platform::tween {

/// Scales the object's local scale to `scale`, or only the axes `x`, `y`, `z` name.
TweenHandle ScaleTo(engine::GameObject& object, const TweenArgs& args);
/// Turns the object about its own axes by `amount` (or `x`, `y`, `z`) full turns.
TweenHandle RotateBy(engine::GameObject& object, const TweenArgs& args);
/// Moves the object to `position` (or only the axes `x`, `y`, `z` name), in
/// the world or, with `isLocal`, in its parent's space.
TweenHandle MoveTo(engine::GameObject& object, const TweenArgs& args);
/// Tweens a value from `from` to `to` (numbers or 2-vectors) and hands every
/// step's value to `onUpdate`; it ends with `object` like every tween.
TweenHandle ValueTo(engine::GameObject& object, const TweenArgs& args);

/// Stops every running tween.
void StopAll();
/// Stops the tweens of that object (not those of its children).
void Stop(const engine::GameObject& object);
/// Stops one tween; false when it had already ended.
bool Stop(TweenHandle tween);

/// Running tweens (waiting out a delay or held on an inactive object included).
std::size_t Count();
/// Running tweens of that object.
std::size_t Count(const engine::GameObject& object);
bool IsRunning(TweenHandle tween);

}  // namespace platform::tween
