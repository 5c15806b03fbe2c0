#include "ads/AdsManager.h"

#include "engine/Shared.h"

namespace AdsSDK {

AdsManager* AdsManager::SharedInstance() { return engine::SharedSlot<AdsManager>::Get(); }

void AdsManager::Awake() { engine::SharedSlot<AdsManager>::Claim(*this, true); }

void AdsManager::Init() { initialised_ = true; }

}  // namespace AdsSDK
