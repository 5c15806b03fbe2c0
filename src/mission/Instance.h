// An enemy spawner of the mission scene: places the mission's enemies at its
// spawn points when it first becomes active. Its own object is the waypoint
// group the placed enemies patrol.
#pragma once

#include <vector>

#include "engine/Behaviour.h"

namespace mission {

class GamePlayController;

class Instance : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> enemiesLocation;
    int enemyCount = 0;

    void Awake() override;
    void Start() override;
    /// One enemy of a random kind at the first spawn point, without waypoints or death callback.
    void CreateTutorialEnemy();

private:
    engine::Event<GamePlayController&, engine::GameObject&>::Connection chosen_;
};

}  // namespace mission
