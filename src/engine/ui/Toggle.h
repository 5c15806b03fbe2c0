// An on/off switch, and the group that makes toggles a set of choices: at
// most one of them on (exactly one, unless the group allows switching off).
// Toggles join through Toggle::SetGroup; only enabled toggles of active
// objects take part. The two work on each other's state, so they are one file.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class ToggleGroup;

class Toggle final : public Selectable {
public:
    using ToggleEvent = UIEvent<bool>;

    /// Called with the new value whenever it changes (not by SetIsOnWithoutNotify).
    ToggleEvent onValueChanged;

    bool isOn() const { return isOn_; }
    /// Sets the value and notifies onValueChanged if it changed. In an active group
    /// whose switch-off is not allowed, turning off the only toggle that is on is
    /// refused (the group must keep one on); turning one on turns the others off.
    void SetIsOn(bool on) { Set(on, true); }
    /// The same, without notifying this toggle's listeners or those of the toggles
    /// the group turns off.
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* group() const;
    /// Joins the group (nullptr: none). An enabled toggle that is on turns the
    /// group's others off as it joins.
    void SetGroup(ToggleGroup* group);

    /// A tap: flips the value, if the toggle is interactable. Returns whether it was.
    bool Click();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    /// True when the group takes part in the toggle's changes right now.
    bool InLiveGroup() const;

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
    bool registered_ = false;
};

class ToggleGroup final : public Behaviour {
public:
    /// Whether all toggles may be off at once.
    bool allowSwitchOff = false;

    /// Turns off every member but `toggle` (notifying their listeners when asked).
    void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    /// The members that are on, in the order they joined.
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    /// Turns every member off, switch-off allowed or not.
    void SetAllTogglesOff(bool sendCallback = true);
    /// Puts the group right: the first member on when none is and one must be,
    /// only the first of those that are on when several are.
    void EnsureValidState();

    void OnEnable() override { EnsureValidState(); }
    void Start() override { EnsureValidState(); }

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    std::vector<Toggle*> Members() const;

    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
