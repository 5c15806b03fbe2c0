/*
 * Awake only reports scene faults; the placing happens on the first OnEnable. PlacePlayer gathers
 * the start points that are set, limits them by the mission counter, draws one and copies its
 * position and rotation to the player. The player is switched on afterwards, even when there was
 * no point to use.
 */
#include "mission/LevelData.h"

#include <algorithm>

#include "data/Profile.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/scene/Transform.h"

namespace mission {

using data::Profile;

int LevelData::UsableStartPoints(int missionCounter) {
    if (missionCounter <= 9) return 3;
    if (missionCounter <= 19) return 7;
    return MAX_START_POINTS;
}

// A missing point is a fault of the scene, found as it is built rather than by the mission that draws it.
void LevelData::Awake() {
    const int usable = static_cast<int>(std::count_if(StartPoint.begin(), StartPoint.end(),
                                                      [](const engine::Ref<engine::Transform>& point) { return bool(point); }));
    if (usable < MAX_START_POINTS || usable != static_cast<int>(StartPoint.size()))
        engine::Debug::LogError("LevelData: " + std::to_string(usable) + " of " + std::to_string(StartPoint.size()) +
                                " start points are set; missions from 20 on need " + std::to_string(MAX_START_POINTS));
    if (!Player) engine::Debug::LogError("LevelData: no player to place");
}

void LevelData::OnEnable() {
    // Enabling the component again must not throw the player back to a start point in mid-mission.
    if (placed_) return;
    placed_ = true;
    PlacePlayer();
}

void LevelData::PlacePlayer() {
    if (!Player) return;
    std::vector<engine::Transform*> points;
    // Unset entries are dropped, so later points move up: with the first one missing, index 0
    // means the second entry.
    for (const auto& point : StartPoint)
        if (point) points.push_back(point.get());
    const int wanted = UsableStartPoints(Profile::Mission());
    // Limits the draw to what exists: counter 12 wants 7 points, but with 5 set the draw is from 0
    // to 4.
    const int k = std::min(wanted, static_cast<int>(points.size()));
    if (k > 0) {
        const int i = engine::Random::Range(0, k);
        Player->transform().SetPosition(points[static_cast<std::size_t>(i)]->position());
        Player->transform().SetRotation(points[static_cast<std::size_t>(i)]->rotation());
        engine::Trace::Emit("start_point", {{"index", i}, {"of", k}});
    } else {
        engine::Debug::LogWarning("LevelData: no start point; the player starts where the scene put it");
    }
    Player->SetActive(true);
}

}  // namespace mission
