// A button shown only on the platforms it is meant for: it switches its own
// object off the moment it becomes active elsewhere.
#pragma once

#include "engine/Behaviour.h"

namespace shell {

class PlatformSpecificButton : public engine::Behaviour {
public:
    bool enableAndroid = false;
    bool enableApple = true;

    /// Whether the button belongs on the platform the application runs on.
    bool IsEnabledOnThisPlatform() const;

    void OnEnable() override;
};

}  // namespace shell
