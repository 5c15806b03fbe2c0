// The static forms through which game code creates, finds and destroys
// scene objects in the current engine. Light on purpose: it reaches the
// world only, never the engine's services.
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/World.h"

namespace engine {

inline void Destroy(GameObject& object) { CurrentWorld().Destroy(object); }
inline void Destroy(Component& component) { CurrentWorld().Destroy(component); }
inline void Destroy(GameObject* object) { if (object) Destroy(*object); }
inline void DontDestroyOnLoad(GameObject& object) { CurrentWorld().DontDestroyOnLoad(object); }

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
bool SendMessage(GameObject& object, std::string_view method, const MessageArg& arg = {});
/// The same on the active object of that name (how an SDK calls back into a named listener).
bool SendMessage(std::string_view objectName, std::string_view method, const MessageArg& arg = {});

}  // namespace engine
