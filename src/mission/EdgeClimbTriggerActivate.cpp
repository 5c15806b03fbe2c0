/*
 * Any collider's entry enables the linked box collider; an unset link does nothing.
 */
#include "mission/EdgeClimbTriggerActivate.h"

namespace mission {

void EdgeClimbTriggerActivate::OnTriggerEnter(engine::Collider&) {
    if (triggerToActivate) triggerToActivate->SetEnabled(true);
}

}  // namespace mission
