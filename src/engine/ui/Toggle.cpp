#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace engine {

ToggleGroup* Toggle::group() const { return group_.get(); }

bool Toggle::InLiveGroup() const {
    const ToggleGroup* owner = group_.get();
    return owner && owner->isActiveAndEnabled() && isActiveAndEnabled();
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    if (!on && InLiveGroup() && !group_->allowSwitchOff) {
        bool anotherOn = false;
        for (Toggle* member : group_->ActiveToggles())
            if (member != this) anotherOn = true;
        // Refused without a notification: the value did not change.
        if (!anotherOn) return;
    }
    isOn_ = on;
    // The others go off (and hear of it) before this toggle's listeners run,
    // so those listeners see the group in its final state.
    if (on && InLiveGroup()) group_->NotifyToggleOn(*this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get(); old && registered_) old->Unregister(*this);
    registered_ = false;
    group_ = group;
    if (!group || !isActiveAndEnabled()) return;
    group->Register(*this);
    registered_ = true;
    if (isOn_ && InLiveGroup()) group->NotifyToggleOn(*this);
}

bool Toggle::Click() {
    if (!IsInteractable()) return false;
    SetIsOn(!isOn_);
    return true;
}

void Toggle::OnEnable() {
    ToggleGroup* group = group_.get();
    if (!group) return;
    group->Register(*this);
    registered_ = true;
    if (isOn_ && InLiveGroup()) group->NotifyToggleOn(*this);
}

void Toggle::OnDisable() {
    if (ToggleGroup* group = group_.get(); group && registered_) group->Unregister(*this);
    registered_ = false;
}

}  // namespace engine
