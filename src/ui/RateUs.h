// The rate-us dialog as the menu controller sees it: a count of level clears
// in this run and the two ways to open it. The dialog itself is one
// implementation of this; the menu controller skips it while there is none.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Shared.h"

class RateUs : public engine::Behaviour {
public:
    static RateUs* SharedInstance() { return engine::SharedSlot<RateUs>::Get(); }

    /// Level clears of this run.
    int GamePlayNumber = 0;

    /// Opens the dialog when GamePlayNumber is one of levels (never once rated); whether it opened.
    virtual bool ShowRateUsAtLevel(const std::vector<int>& levels) = 0;
    /// Opens the dialog (forced: also when rated).
    virtual void ShowRateUs(bool forced) = 0;

protected:
    /// Call from the implementation's Awake: the shared-instance rule, kept across loads.
    bool ClaimSharedInstance() { return engine::SharedSlot<RateUs>::Claim(*this, true); }
};
