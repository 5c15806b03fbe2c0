// A set of toggles of which at most one is on (exactly one, unless the group
// allows switching off). Toggles join through Toggle::SetGroup; only enabled
// toggles of active objects take part.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Toggle.h"

namespace engine {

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
