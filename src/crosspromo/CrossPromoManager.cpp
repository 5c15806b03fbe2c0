#include "crosspromo/CrossPromoManager.h"

#include "data/Configuration.h"
#include "engine/Behaviour.h"

namespace CrossPromoSDK {

CrossPromoManager* CrossPromoManager::SharedInstance() { return engine::SharedSlot<CrossPromoManager>::Get(); }

void CrossPromoManager::Awake() { engine::SharedSlot<CrossPromoManager>::Claim(*this, true); }

void CrossPromoManager::Init() {
    auto* configuration = RezavazOrod::Configuration::SharedInstance();
    if (configuration && !configuration->IsCrossPromoEnabled()) {
        Answer();
        return;
    }
    StartCoroutine(LoadCatalogue());
}

// No catalogue source is wired yet, so every load ends as a failed download
// would: one frame later, with nothing cached.
engine::Routine CrossPromoManager::LoadCatalogue() {
    co_await engine::NextFrame();
    Answer();
}

void CrossPromoManager::Answer() {
    if (OnCrossPromosReceived) OnCrossPromosReceived();
}

bool CrossPromoManager::ShowMoreGamesIfLoaded() { return false; }

}  // namespace CrossPromoSDK
