// How the menus look and move on a screen: colours a person can tell apart,
// backdrops that put dialogs above the screens (and keep taps from reaching
// the screen below), panels that pop in, a pulsing play button and titles
// that slide in. Headless play never looks, but runs them all the same.
#pragma once

#include <glm/vec2.hpp>

#include "engine/Behaviour.h"

namespace content {

/// Applied to the menu scene's canvas and the kept dialog roots once they are built.
void ApplyMenuLooks(engine::GameObject& canvas);
/// A kept dialog that is a root of its own: a backdrop, a card of that size, and the pop-in.
void ApplyDialogLooks(engine::GameObject& dialog, glm::vec2 card, glm::vec2 cardCentre = {0, 0});

}  // namespace content
