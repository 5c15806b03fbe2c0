// A hidden behaviour that gives a stand-in ad network its turn on the main
// thread every frame, so loads and shown ads end by the engine's clock.
#pragma once

#include <functional>

#include "engine/Behaviour.h"

namespace platform::ads {

class AdNetworkPump : public engine::Behaviour {
public:
    /// Called from Update; empty once the network is gone.
    std::function<void()> tick;

    void Update() override;
};

}  // namespace platform::ads
