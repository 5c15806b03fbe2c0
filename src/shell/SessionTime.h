// The session clock: a label with the real seconds since the application
// started, running on through pauses and scene loads.
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/ui/Text.h"

namespace shell {

class SessionTime : public engine::Behaviour {
public:
    engine::Ref<engine::Text> sessionTime;

    /// Seconds as the shortest decimal that reads back as the same float, never in exponent form.
    static std::string FormatSeconds(float seconds);

    void Awake() override;
    void Update() override;
};

}  // namespace shell
