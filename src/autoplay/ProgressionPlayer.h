// The autoplayer's part on the progression screens: the hero carousel with
// its unlocks and cash popup, and the gun skins (the store's two earning
// points are rows of the autoplayer's table). Like the rest of the autoplayer it reads the screen and presses
// buttons; one action per call.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "engine/runtime/Engine.h"

namespace autoplay {

struct OwnedProgress {
    /// Heroes the player has unlocked (those open from the start not counted).
    int heroesUnlocked = 0;
    /// Gun skins owned, over every hero.
    int skinsOwned = 0;
};

class ProgressionPlayer {
public:
    /// Presses the button at that path; false when it would not take the press.
    using Press = std::function<bool(const std::string& path)>;

    /// Acts when the hero screen, the gun-skin screen or the cash popup is on top;
    /// true when a press went through.
    bool Act(engine::Engine& engine, const Press& press);
    /// On the main menu: whether the hero screen has something to offer now.
    bool WantsHeroScreen() const;

    /// What the stored profile owns, read through the hero controller.
    static OwnedProgress Owned();

private:
    bool CashPopup(const Press& press);
    void HeroScreen(const Press& press);
    void GunSkinScreen(const Press& press);

    // Once per session.
    bool cashPopupAnswered_ = false;
    /// A skin was bought on this visit (one a visit).
    bool skinBought_ = false;
    bool heroScreenSeen_ = false;
    // Per visit of a screen.
    std::string screen_;
    int shownHero_ = 0;
    int steps_ = 0;
    int actions_ = 0;
    int previewed_ = -1;
    std::map<int, bool> tried_;
    /// What the carousel showed of each locked hero: its price, and the cash and level of a failed try.
    struct Seen {
        int price = 0;
        bool locked = false;
        std::pair<int, int> failedAt{-1, -1};
    };
    std::map<int, Seen> seen_;
};

}  // namespace autoplay
