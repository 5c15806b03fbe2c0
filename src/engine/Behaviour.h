// The engine's face for a component author: objects and their components,
// behaviours and their lifecycle, references, events, the log and time, and
// building and destroying objects. It declares and leaves the rest to the
// headers that hold it, so that every component's file stays quick to read:
//   engine/scene/Transform.h   positions, rotations, parents (transform() is declared here)
//   engine/core/Routine.h      routines and their waits (StartCoroutine is declared here)
//   engine/core/Messages.h     calls by name (Messages(), Invoke, SendMessage)
//   engine/scene/Objects.h     finding components across the world, SendMessage
//   engine/scene/Shared.h      the shared-instance rule of the managers
//   engine/scene/Resources.h   templates and text resources
//   engine/scene/World.h       the world itself
// and each service (prefs, web, images, audio, input, the application, scenes)
// behind its own header. scripts/header-weight prints what this one costs.
#pragma once

#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
