// Plays the game the way a person would: it looks at what is on screen and
// presses buttons or the back key, never calling a handler itself. What it
// does is one table of steps (Autoplayer::Steps): in a scene, while a screen
// shows, do this. Every press goes through the one rule of what a person can
// press: a button of a scene whose first frame has run, active, interactable,
// reached by a tap on its centre (so on the top screen and under no dialog or
// popup), and nothing full-screen over the game (an ad; the More Games list,
// but for its own buttons).
// In a mission it plugs the shooter kit's autopilot into the player.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "autoplay/PathRef.h"
#include "autoplay/ProgressionPlayer.h"
#include "engine/Behaviour.h"
#include "engine/runtime/Engine.h"

namespace platform::shooter {
class Autopilot;
class PlayerController;
}

namespace autoplay {

struct AutoplayerStats {
    int missionsWon = 0;
    int missionsLost = 0;
    /// Missions fought (the tutorial not counted) and their lengths summed: scaled
    /// seconds from the first frame of the fight to the win or loss banner.
    int missionsFought = 0;
    double fightSeconds = 0;
    int missionsPlayed() const { return missionsWon + missionsLost; }
};

class Autoplayer {
public:
    /// What one run of the game is doing, for limits on how long each may take.
    enum class Phase { Loading, Menu, Mission };
    /// "a load", "a menu visit", "a mission".
    static const char* PhaseName(Phase phase);

    /// What a step does when it applies; true when it acted (a refused press is no action).
    using Action = std::function<bool(Autoplayer&, engine::Engine&)>;
    using Condition = std::function<bool(const Autoplayer&)>;

    /// One row of the table. Rows are tried from the top each tick; the first
    /// that applies and acts ends the tick.
    struct Step {
        /// What the progress line says while this row acts.
        const char* activity;
        /// The build index the row applies in; ANY_SCENE for what covers every scene (the More Games list).
        int scene;
        /// The object that must be active (a path for GameObject::Find); empty: none.
        std::string showing;
        Action act;
        /// A further condition; empty: none.
        Condition when = {};
        /// A name: the row acts at most once a run. nullptr: every time.
        const char* once = nullptr;
    };

    /// A row's scene for what covers them all: while it shows, only such rows apply.
    static constexpr int ANY_SCENE = -1;

    /// The player's habits, in the order they are tried.
    static const std::vector<Step>& Steps();

    /// Actions for the rows.
    static Action Press(std::string path);
    /// The device's back key, while the screen whose back button is at that path is what the player sees.
    static Action BackKey(std::string backButton);
    /// Notes the result on screen (won or lost), once for each mission.
    static Action CountResult(bool won);
    /// Hands the player's controls to the shooter kit's autopilot.
    static Action TakeControls();

    /// Plays until `missions` results have been seen.
    explicit Autoplayer(int missions);

    /// Looks at the screen after a frame and acts; false once the run is complete.
    bool Tick(engine::Engine& engine);
    const AutoplayerStats& stats() const { return stats_; }
    /// What the player is doing now, for a progress line.
    const std::string& activity() const { return activity_; }
    Phase phase() const { return phase_; }

    /// The one rule of what a person can press (see the top of this file).
    static bool CanPress(const std::string& path);

    /// Unscaled seconds a person takes between two presses.
    static constexpr double THINK_TIME = 0.6;

private:
    static bool CanPress(const std::string& path, engine::GameObject* object);
    /// The kept lookup of a path a press is for.
    PathRef& At(const std::string& path);
    /// The progression screens' habits (ProgressionPlayer), as one action.
    static Action Progression();
    /// The row's once-a-run name has acted (shared by every row of that name).
    bool Done(std::size_t row) const { return onceOf_[row] >= 0 && done_[static_cast<std::size_t>(onceOf_[row])]; }
    /// The rows that can apply in a tick, in table order.
    const std::vector<std::size_t>& RowsFor(bool moreGames, int scene) const;
    /// The player acted: the next action comes after a moment's thought.
    void Acted();

    int missions_;
    AutoplayerStats stats_;
    std::string activity_ = "starting";
    Phase phase_ = Phase::Loading;
    double nextActionAt_ = 0;
    // The table's names as small numbers, made once: a row's once-a-run name and screen are the
    // first row with the same text, so a tick compares integers rather than strings.
    std::vector<int> onceOf_;
    std::vector<char> done_;
    std::vector<std::size_t> screenOf_;
    std::vector<std::size_t> anySceneRows_, menuRows_, missionRows_;
    // What the table and the tick look at, kept as Refs (one per row of Steps(), in its order).
    std::vector<PathRef> showing_;
    PathRef loadingPanel_;
    PathRef levelComplete_;
    PathRef levelFailed_;
    std::unordered_map<std::string, PathRef> pressed_;
    engine::Ref<platform::shooter::PlayerController> player_;
    engine::Ref<platform::shooter::Autopilot> autopilot_;
    /// The screen (screenOf_) of the row that applied last: a different one is looked at first.
    static constexpr std::size_t NO_SCREEN = static_cast<std::size_t>(-1);
    std::size_t lookingAt_ = NO_SCREEN;
    /// The loaded frame of the mission scene whose result was counted.
    std::uint64_t countedMission_ = 0;
    bool counted_ = false;
    /// A fight under way (the autopilot took the controls of a mission that is not the tutorial).
    bool fighting_ = false;
    double fightStartedAt_ = 0;
    ProgressionPlayer progression_;
};

/// The time each part of an autoplayed run may take: a mission, a menu visit or a load has its own
/// allowance, and a new one starts with a new scene, a new kind of part or a new result. A run of
/// any length is fine; a part that outlasts its allowance is one that will never end by itself (a
/// mission nobody can win or lose), which ends the run as a failure rather than going on for ever.
class PhaseAllowance {
public:
    /// `clock` names the seconds in the failure ("simulated seconds" on the virtual clock).
    PhaseAllowance(const Autoplayer& player, double limitSeconds, std::string clock = "simulated seconds");
    /// Looked at after each tick: false while the part under way is within its allowance.
    bool Overrun(const Autoplayer& player);
    /// What outlasted its allowance, once Overrun said so.
    std::string Problem(const Autoplayer& player) const;

private:
    double limitSeconds_;
    std::string clock_;
    Autoplayer::Phase phase_;
    std::uint64_t scene_;
    int results_;
    double start_;
};

}  // namespace autoplay
