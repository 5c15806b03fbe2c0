/*
 * Enables the referenced box collider on each entry; unset, nothing happens.
 */
#include "mission/EdgeClimbTriggerActivate.h"

void EdgeClimbTriggerActivate::OnTriggerEnter(engine::Collider&) {
    if (triggerToActivate) triggerToActivate->SetEnabled(true);
}
