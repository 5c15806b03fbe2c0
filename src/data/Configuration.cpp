#include "data/Configuration.h"

#include "engine/Shared.h"

namespace RezavazOrod {

Configuration* Configuration::SharedInstance() { return engine::SharedSlot<Configuration>::Get(); }

void Configuration::Awake() { engine::SharedSlot<Configuration>::Claim(*this, true); }

}  // namespace RezavazOrod
