// A level-design utility of the mission scene: the template and parent that
// spawn points are placed with. It does nothing while the game runs.
#pragma once

#include "engine/Behaviour.h"
#include "engine/scene/Resources.h"

namespace mission {

class SpawnPointGenerator : public engine::Behaviour {
public:
    const engine::Template* spawnPoint = nullptr;
    engine::Ref<engine::GameObject> parent;
};

}  // namespace mission
