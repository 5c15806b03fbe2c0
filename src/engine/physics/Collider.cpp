#include "engine/physics/Collider.h"

namespace engine {

// Out of line so that the class's virtual table has one home.
Collider::~Collider() = default;

}  // namespace engine
