// An on/off switch. In a ToggleGroup it becomes one of a set of choices, of
// which the group keeps at most one on.
#pragma once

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

}  // namespace engine
