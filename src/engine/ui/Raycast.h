// Where a tap lands: what a person touching the screen at a point would
// reach. Canvases drawn over the screen are searched from the one drawn last
// (highest sorting order, then later in the hierarchy) down; the first
// graphic that takes taps and contains the point stops the tap, and the tap
// goes to the control on that graphic's object or its nearest parent with one.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

class Graphic;
class RectTransform;
class Selectable;

/// The topmost graphic that takes taps under `point` (canvas units, origin at the
/// screen's centre), on a canvas drawn over the screen; nullptr over nothing.
Graphic* GraphicAt(glm::vec2 point);
/// The control a tap at `point` reaches, or nullptr when it lands on no control
/// (or on one that does not take taps).
Selectable* SelectableAt(glm::vec2 point);
/// The centre of an element's rectangle, in the units of GraphicAt.
glm::vec2 ScreenCentre(const RectTransform& rect);
/// Whether a tap on the centre of the control reaches that control.
bool ReachableByTap(const Selectable& control);

}  // namespace engine
