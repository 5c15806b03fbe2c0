// The engine's public face for a component author: objects, components and
// their lifecycle, references, events, the log, time, routines, calls by
// name, finding, building and destroying objects, and shared instances.
// Light on purpose: services (prefs, web, images, audio, input, the
// application, scenes) are reached through their own headers.
#pragma once

#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Shared.h"
