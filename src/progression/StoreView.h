// The store screen: its free-coins button (cash for a watched video) and its
// items that sell grenades or medkits for cash, at the price and pack size of the
// game data: what keeps cash worth earning once the heroes and skins are bought.
#pragma once

#include "engine/Behaviour.h"
#include "engine/ui/Text.h"

namespace progression {

class StoreView : public engine::Behaviour {
public:
    void OnFreeCoinsClicked();
};

/// A pack for sale: its price in cash and how many it holds.
struct StockPack {
    int price = 0;
    int amount = 0;
};

class StockForCash : public engine::Behaviour {
public:
    enum class Kind { Grenades, Medkits };

    Kind kind = Kind::Grenades;
    StockPack pack;
    engine::Ref<engine::Text> label;

    /// Takes the price if the cash covers it and adds the pack; otherwise nothing changes.
    /// True when it was bought.
    bool Buy();
    void OnEnable() override { ShowCount(); }
    /// How many the player holds now.
    int Held() const;

private:
    void ShowCount();
};

}  // namespace progression
