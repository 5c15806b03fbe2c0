// A push button: listeners attached to onClick run when it is pressed.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button final : public Selectable {
public:
    using ButtonClickedEvent = UIEvent<>;

    /// Listeners run in the order added, each behind the failure boundary.
    ButtonClickedEvent onClick;

    /// A press: what a tap, the autoplayer and tests call. Does nothing unless
    /// the button is interactable, enabled and its object active in the
    /// hierarchy; returns whether the listeners were called. A listener may
    /// destroy the button's object: the listeners attached when the press began
    /// still run (those whose owner is gone are skipped).
    bool Click();
};

}  // namespace engine
