#include "engine/ui/Selectable.h"

namespace engine {

// isActiveAndEnabled is true only between OnEnable and OnDisable, so it also
// covers an object still waiting for its builder and one being destroyed.
bool Selectable::IsInteractable() const { return interactable && !isDestroyed() && isActiveAndEnabled(); }

}  // namespace engine
