/*
 * Keeps a toggle's value and its group's choice in step. A change goes through Toggle::Set, which
 * checks whether the group lets the toggle go off, stores the value, has the group turn the others
 * off through the same Set, and notifies last. Listeners may change or destroy toggles midway, so
 * the loops that turn toggles off hold Refs and check each one before use.
 */
#include "engine/ui/Toggle.h"

namespace engine {

ToggleGroup* Toggle::group() const { return group_.get(); }

// Both sides must be active: while the group or the toggle is disabled, a change is neither
// refused nor passed on to the others.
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
    // The old group is left before group_ is overwritten, while it can still be reached. A
    // disabled toggle just stores the new group, and OnEnable registers it later.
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


void ToggleGroup::Register(Toggle& toggle) {
    // Removing an existing entry first keeps a toggle in the list once, now at the end, and drops
    // refs that have become null.
    std::erase_if(toggles_, [&](const Ref<Toggle>& member) { return !member || member.get() == &toggle; });
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& member) { return !member || member.get() == &toggle; });
}

// A copy, so that listeners may join, leave or destroy toggles while the group works through them.
std::vector<Toggle*> ToggleGroup::Members() const {
    std::vector<Toggle*> members;
    for (const Ref<Toggle>& ref : toggles_)
        if (Toggle* toggle = ref.get(); toggle && toggle->isActiveAndEnabled()) members.push_back(toggle);
    return members;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
    std::vector<Ref<Toggle>> others;
    for (Toggle* member : Members())
        if (member != &toggle) others.emplace_back(member);
    for (const Ref<Toggle>& ref : others) {
        Toggle* other = ref.get();
        // A listener run earlier in this loop may have destroyed this toggle or already turned it
        // off.
        if (!other || !other->isOn_) continue;
        // The caller is already on, so the group never refuses these.
        if (sendCallback) other->SetIsOn(false);
        else other->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (Toggle* member : Members())
        if (member->isOn()) on.push_back(member);
    return on;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (Toggle* member : Members())
        if (member->isOn()) return member;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool allowed = allowSwitchOff;
    // Lifted while the loop runs, or Set would refuse to turn off the last toggle still on; the
    // former value comes back at the end.
    allowSwitchOff = true;
    std::vector<Ref<Toggle>> members;
    for (Toggle* toggle : Members()) members.emplace_back(toggle);
    for (const Ref<Toggle>& ref : members) {
        Toggle* toggle = ref.get();
        if (!toggle) continue;
        if (sendCallback) toggle->SetIsOn(false);
        else toggle->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = allowed;
}

// With A, B and C joined in that order: if all are off and one must be on, A goes on; if B and C
// are on, B stays and C goes off.
void ToggleGroup::EnsureValidState() {
    const std::vector<Toggle*> members = Members();
    if (!allowSwitchOff && !members.empty() && !AnyTogglesOn()) members.front()->SetIsOn(true);
    // Read afresh, since listeners called by the step above may have changed which toggles are on.
    std::vector<Ref<Toggle>> on;
    for (Toggle* toggle : ActiveToggles()) on.emplace_back(toggle);
    for (std::size_t i = 1; i < on.size(); ++i)
        if (Toggle* toggle = on[i].get()) toggle->SetIsOn(false);
}

}  // namespace engine
