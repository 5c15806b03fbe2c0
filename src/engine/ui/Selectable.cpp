#include "engine/ui/Selectable.h"

#include "engine/input/Input.h"

namespace engine {

// isActiveAndEnabled is true only between OnEnable and OnDisable, so it also
// covers an object still waiting for its builder and one being destroyed.
// Under a full-screen overlay the tap lands on the overlay.
bool Selectable::IsInteractable() const {
    return interactable && !isDestroyed() && isActiveAndEnabled() && !Input::IsCovered();
}

}  // namespace engine
