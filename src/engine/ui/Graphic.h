// What the UI widgets that draw something share: a colour and whether taps
// stop at them. Drawn in the rectangle of the object's RectTransform.
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class RectTransform;

class Graphic : public Behaviour {
public:
    /// RGBA, each channel 0..1; multiplies what the graphic draws.
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Whether a tap on the graphic's rectangle reaches it (and stops there).
    bool raycastTarget = true;

    /// The rectangle it is drawn in; nullptr when the object has none.
    RectTransform* rectTransform() const;
};

}  // namespace engine
