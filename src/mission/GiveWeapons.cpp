/*
 * Start launches a coroutine that waits out DELAY, then looks for the player controller through
 * this object's children; if none is found, nothing is given.
 */
#include "mission/GiveWeapons.h"

#include "engine/Behaviour.h"
#include "engine/core/Routine.h"
#include "platform/shooter/PlayerController.h"

namespace mission {

void GiveWeapons::Start() { StartCoroutine(GiveAfterDelay()); }

engine::Routine GiveWeapons::GiveAfterDelay() {
    co_await engine::WaitForSeconds(DELAY);
    if (auto* player = gameObject().GetComponentInChildren<platform::shooter::PlayerController>()) player->GiveAllWeapons();
}

}  // namespace mission
