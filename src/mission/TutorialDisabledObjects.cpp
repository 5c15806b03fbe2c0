/*
 * Switches its object on or off when Start runs, by comparing val with the controller's tutorial
 * flag; no controller counts as normal play.
 */
#include "mission/TutorialDisabledObjects.h"

#include "engine/Behaviour.h"
#include "mission/GamePlayController.h"

namespace mission {

void TutorialDisabledObjects::Start() {
    GamePlayController* controller = GamePlayController::SharedInstance();
    const bool tutorial = controller && controller->isTutorial;
    gameObject().SetActive(val == tutorial);
}

}  // namespace mission
