// The cross-promotion manager: obtains the catalogue of the maker's other
// games at start-up and puts its views on screen. Kept for the whole run.
#pragma once

#include <functional>

#include "engine/Behaviour.h"

namespace CrossPromoSDK {

class CrossPromoManager : public engine::Behaviour {
public:
    static CrossPromoManager* SharedInstance();

    /// Single slot, overwritten by whoever waits for the catalogue's answer.
    std::function<void()> OnCrossPromosReceived;

    /// Obtains the catalogue; OnCrossPromosReceived runs exactly once per call:
    /// inside this call when cross-promotion is switched off, otherwise when
    /// the catalogue has answered (received or failed), in a later frame.
    void Init();
    /// Puts the More Games list on screen if its catalogue is cached; false otherwise.
    bool ShowMoreGamesIfLoaded();
    /// True while the More Games list covers the screen.
    bool IsMoreGamesDisplayed() const { return isCrossPromoListDisplayed; }

    /// The More Games list is on screen.
    bool isCrossPromoListDisplayed = false;
    /// Called when the player leaves the More Games list by its play button,
    /// after the list has stopped counting as displayed.
    engine::Event<> OnMoreGamesPlayGameClicked;

    void Awake() override;

private:
    engine::Routine LoadCatalogue();
    void Answer();
};

}  // namespace CrossPromoSDK
