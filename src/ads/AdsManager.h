// The ads manager: reads the ad configuration, starts the ad networks and
// decides at each ad point whether an ad is shown. Kept for the whole run.
#pragma once

#include "engine/Component.h"

namespace AdsSDK {

class AdsManager : public engine::Behaviour {
public:
    static AdsManager* SharedInstance();

    /// Reads the ad configuration and starts the networks; returns at once,
    /// their answers arrive later.
    void Init();
    bool isInitialised() const { return initialised_; }

    void Awake() override;

private:
    bool initialised_ = false;
};

}  // namespace AdsSDK
