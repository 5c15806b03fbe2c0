// Places the player at the start of a mission: early missions start from the
// first three points only, and the spread grows at missions 10 and 20.
#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/scene/Transform.h"

namespace mission {

class LevelData : public engine::Behaviour {
public:
    /// Start positions and orientations, in order; missions from 20 on use twelve.
    std::vector<engine::Ref<engine::Transform>> StartPoint;
    /// The player, inactive in the scene until placed.
    engine::Ref<engine::GameObject> Player;

    static constexpr int MAX_START_POINTS = 12;

    /// How many of the first start points a mission with that counter draws from.
    static int UsableStartPoints(int missionCounter);

    void Awake() override;
    void OnEnable() override;

private:
    void PlacePlayer();
    bool placed_ = false;
};

}  // namespace mission
