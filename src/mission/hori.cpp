/*
 * Writes the element's position and scale to the debug log as two separate lines each time
 * OnEnable runs.
 */
#include "mission/hori.h"

#include <sstream>

#include "engine/Behaviour.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/Transform.h"

namespace mission {

void hori::OnEnable() {
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    // An object without a RectTransform has no anchored position, so the x and y of its local
    // position are logged instead.
    const glm::vec2 position = rect ? rect->anchoredPosition() : glm::vec2(transform().localPosition());
    const glm::vec3 scale = transform().localScale();
    std::ostringstream positionText, scaleText;
    positionText << " Position (" << position.x << ", " << position.y << ")";
    scaleText << "Scale : (" << scale.x << ", " << scale.y << ", " << scale.z << ")";
    engine::Debug::Log(positionText.str());
    engine::Debug::Log(scaleText.str());
}

}  // namespace mission
