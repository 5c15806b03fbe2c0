/*
 * Handles the store's free-coins button and its packs sold for cash, where a purchase spends
 * first, then adds stock and refreshes the label.
 */
#include "progression/StoreView.h"

#include <string>

#include "data/Profile.h"
#include "progression/RewardedCash.h"
#include "shell/AudioManager.h"

namespace progression {

using shell::AudioManager;

void StoreView::OnFreeCoinsClicked() {
    if (AudioManager* audio = AudioManager::SharedInstance()) audio->PlayButtonClickedSound();
    ShowRewardedVideoForCash();
}

int StockForCash::Held() const { return kind == Kind::Grenades ? Profile::Grenades() : Profile::Medkits(); }

bool StockForCash::Buy() {
    if (auto* audio = AudioManager::SharedInstance()) audio->PlayButtonClickedSound();
    // A pack of nothing, or one given away, is a mistake of the data, never a sale.
    const bool sold = pack.price >= 1 && pack.amount >= 1 && Profile::SpendCash(pack.price);
    // SpendCash is the last of the three conditions, so a pack with price or amount below 1 costs
    // nothing, and stock is added only after payment succeeded.
    if (sold && kind == Kind::Grenades) Profile::AddGrenades(pack.amount);
    else if (sold) Profile::AddMedkits(pack.amount);
    ShowCount();
    return sold;
}

void StockForCash::ShowCount() {
    if (!label) return;
    label->text = "$" + std::to_string(pack.price) + "  You Have : " + std::to_string(Held());
}

}  // namespace progression
