// What the UI controls a player can press share: the interactable switch.
// A non-interactable control is shown (a renderer draws it greyed) but
// ignores taps.
#pragma once

#include "engine/scene/Component.h"

namespace engine {

class Selectable : public Behaviour {
public:
    /// Whether taps reach the control; code may still change a non-interactable one.
    bool interactable = true;

    /// Interactable, enabled, not destroyed, its object active in the hierarchy, and
    /// no full-screen overlay over the game (Input::IsCovered): a tap reaches it.
    bool IsInteractable() const;
};

}  // namespace engine
