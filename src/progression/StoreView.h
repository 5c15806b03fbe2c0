// The store screen's free-coins button: cash for a watched video.
#pragma once

#include "engine/Behaviour.h"

namespace progression {

class StoreView : public engine::Behaviour {
public:
    void OnFreeCoinsClicked();
};

}  // namespace progression
