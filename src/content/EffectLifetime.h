// A passing effect (a death flash): it removes its own object after a while.
#pragma once

#include "engine/Behaviour.h"
#include "engine/core/Routine.h"

namespace content {

class EffectLifetime : public engine::Behaviour {
public:
    /// Scaled seconds the effect stays.
    float seconds = 2.0f;

    void Start() override { StartCoroutine(Expire()); }

private:
    engine::Routine Expire() {
        co_await engine::WaitForSeconds(seconds);
        engine::Destroy(gameObject());
    }
};

}  // namespace content
