// The engine's failure boundary: every call from the engine into game code
// (lifecycle calls, updates, routine steps, delayed calls, clicks, posted
// callbacks) goes through Guarded, so an exception is logged as an error and
// the next call goes on. A failure never stops the frame loop.
#pragma once

#include <exception>
#include <string>

#include "engine/core/Debug.h"

namespace engine {

/// Logs the exception the way every boundary does.
void LogException(const std::exception_ptr& error);

template <class F>
void Guarded(F&& call) {
    try {
        call();
    } catch (...) {
        LogException(std::current_exception());
    }
}

}  // namespace engine
