// The fight in numbers, counted where the kit traces it, for a run's summary
// (the trace says the same line by line). Whoever reports resets it first.
#pragma once

#include <cstdint>

namespace platform::shooter {

struct FightTally {
    /// Shots the player fired, and how many hit an enemy.
    int shots = 0;
    int hits = 0;
    /// Shots the enemies fired, and hits the player took (shots and blasts).
    int enemyShots = 0;
    int hitsTaken = 0;
    int grenadesThrown = 0;
    /// Pickups the player collected.
    int pickups = 0;
    /// Updates of living enemies, one an enemy a frame: the load that a frame's cost grows with.
    std::uint64_t enemyUpdates = 0;

    /// The tally of this process's fights since the last reset.
    static FightTally& Running();
    static void Reset() { Running() = FightTally{}; }
};

inline FightTally& FightTally::Running() {
    static FightTally tally;
    return tally;
}

}  // namespace platform::shooter
