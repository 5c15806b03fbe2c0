#include "engine/ui/Button.h"

namespace engine {

bool Button::Click() {
    if (!IsInteractable()) return false;
    // Invoke works on its own snapshot of the listeners and the button's memory
    // stays until the end of the frame, so nothing here depends on the button
    // surviving its listeners.
    onClick.Invoke();
    return true;
}

}  // namespace engine
