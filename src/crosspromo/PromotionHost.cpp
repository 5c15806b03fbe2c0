// One slot holds the manager; its own SharedInstance reads the same slot.
#include "crosspromo/PromotionHost.h"

#include "engine/scene/Shared.h"

namespace CrossPromoSDK {

PromotionHost* PromotionHost::Current() { return engine::SharedSlot<PromotionHost>::Get(); }

}  // namespace CrossPromoSDK
