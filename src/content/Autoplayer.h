// Plays the game the way a person would: it looks at what is on screen and
// presses buttons or the back key, never calling a handler itself. In a
// mission it plugs the shooter kit's autopilot into the player.
#pragma once

#include <string>

#include "engine/runtime/Engine.h"

namespace content {

struct AutoplayerStats {
    int missionsWon = 0;
    int missionsLost = 0;
    int missionsPlayed() const { return missionsWon + missionsLost; }
};

class Autoplayer {
public:
    /// Plays until `missions` results have been seen.
    explicit Autoplayer(int missions) : missions_(missions) {}

    /// Looks at the screen after a frame and acts; false once the run is complete.
    bool Tick(engine::Engine& engine);
    const AutoplayerStats& stats() const { return stats_; }
    /// What the player is doing now, for a progress line.
    const std::string& activity() const { return activity_; }

    /// Unscaled seconds a person takes between two presses.
    static constexpr double THINK_TIME = 0.6;

private:
    bool Press(const std::string& path);
    void Menu(engine::Engine& engine);
    void Mission(engine::Engine& engine);

    int missions_;
    AutoplayerStats stats_;
    std::string activity_ = "starting";
    double nextActionAt_ = 0;
    int menuVisits_ = 0;
    bool visitedStore_ = false;
    bool watchedVideo_ = false;
    bool resultCounted_ = false;
};

}  // namespace content
