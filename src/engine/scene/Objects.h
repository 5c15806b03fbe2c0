// Finding components across the current world, and calls by name on an
// object. Creating and destroying objects is in GameObject.h; templates and
// text resources in Resources.h.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Messages.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

/// The first active object's component of type T, in build order.
template <class T>
T* FindObjectOfType() {
    return CurrentWorld().FindObjectOfType<T>();
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    return CurrentWorld().FindObjectsOfType<T>();
}

}  // namespace engine

namespace engine {

/// Calls the named method on every behaviour of the object that answers to
/// it; logs an error and returns false when none does.
bool SendMessage(GameObject& object, std::string_view method, const MessageArg& arg = MessageArg{});
/// The same on the active object of that name (how an SDK calls back into a named listener).
bool SendMessage(std::string_view objectName, std::string_view method, const MessageArg& arg = MessageArg{});

}  // namespace engine
