// The library's calls go to the kept driver; the queries never create one.
#include "platform/tween/Tween.h"

#include "platform/tween/TweenDriver.h"

namespace platform::tween {

// Forwards the library's free functions to the one TweenDriver that holds the running tweens. The
// four starting calls differ only in the Kind they pass, and they go through Instance, which
// creates the driver if there is none. Stopping and asking go through Existing, and a missing
// driver is read as no tweens at all.
TweenHandle ScaleTo(engine::GameObject& object, const TweenArgs& args) {
    return TweenDriver::Instance().Start(TweenDriver::Kind::Scale, object, args);
}

TweenHandle RotateBy(engine::GameObject& object, const TweenArgs& args) {
    return TweenDriver::Instance().Start(TweenDriver::Kind::Rotate, object, args);
}

TweenHandle MoveTo(engine::GameObject& object, const TweenArgs& args) {
    return TweenDriver::Instance().Start(TweenDriver::Kind::Move, object, args);
}

TweenHandle ValueTo(engine::GameObject& object, const TweenArgs& args) {
    return TweenDriver::Instance().Start(TweenDriver::Kind::Value, object, args);
}

void StopAll() {
    // Without a driver there is nothing to stop, so no trace entry is written either.
    if (TweenDriver* driver = TweenDriver::Existing()) driver->StopAll();
}

void Stop(const engine::GameObject& object) {
    if (TweenDriver* driver = TweenDriver::Existing()) driver->Stop(object);
}

bool Stop(TweenHandle tween) {
    TweenDriver* driver = TweenDriver::Existing();
    // False without a driver too.
    return driver && driver->Stop(tween);
}

std::size_t Count() {
    const TweenDriver* driver = TweenDriver::Existing();
    return driver ? driver->Count() : 0;
}

std::size_t Count(const engine::GameObject& object) {
    const TweenDriver* driver = TweenDriver::Existing();
    return driver ? driver->Count(object) : 0;
}

bool IsRunning(TweenHandle tween) {
    const TweenDriver* driver = TweenDriver::Existing();
    return driver && driver->IsRunning(tween);
}

}  // namespace platform::tween
