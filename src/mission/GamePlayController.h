// Runs one mission: decides from the mission counter how many enemies must
// die, which spawner places them and whether a grenade pickup comes; counts
// kills, declares the win or the loss and hands over to the result screens.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Behaviour.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Text.h"
#include "engine/core/Messages.h"

namespace mission {

class Instance;

/// The per-level record the levels table carries.
struct LevelsData {
    int levelTime = 0;
};

class GamePlayController : public engine::Behaviour {
public:
    static GamePlayController* SharedInstance();

    engine::Ref<engine::GameObject> env;
    std::vector<LevelsData> levels;
    std::vector<const engine::Template*> enemies;
    engine::Ref<engine::Text> enemyCountLabel;
    bool isTutorial = false;
    int killedEnemy = 0;
    int totalEnemies = 0;
    bool SouldShoot = false;
    engine::Ref<engine::GameObject> smallSpawner;
    engine::Ref<engine::GameObject> mediumSpawner;
    engine::Ref<engine::GameObject> largeSpawner;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::GameObject> Minimap;
    const engine::Template* deathEffect = nullptr;
    const engine::Template* grenadePickup = nullptr;
    engine::Ref<engine::GameObject> grenadeIcon;
    engine::Ref<engine::Text> grenadeTimer;
    engine::Ref<engine::GameObject> levelFailed;
    engine::Ref<engine::GameObject> levelComplete;
    /// The chosen spawner; it takes this slot, with its spawn points, when it hears SpawnerChosen.
    engine::Ref<Instance> spawner;
    /// Where a grenade pickup may appear: the chosen spawner's spawn points.
    std::vector<engine::Ref<engine::GameObject>> spawnerPoints;

    void EnemyKilled();
    void OnGameWin();
    void OnGameLose();
    void ShowLevelClear();
    void ShowLevelFailed();
    void OnPauseClick();
    void CreateDeathEffect(glm::vec3 position);
    void CreatePickupGrenade();
    void ShowMinimap();
    void StartLevel();
    void InitLevel() {}

    /// Heard at the start of a tutorial mission (the tutorial plays its hints).
    static engine::Event<>& TutorialStarts();
    /// Heard once the controller has switched the chosen spawner's object on; the spawner
    /// on that object answers by taking the controller's spawner slot.
    static engine::Event<GamePlayController&, engine::GameObject&>& SpawnerChosen();

    /// The kill target for mission counter m: the draw, clamped.
    static int DrawTotalEnemies(int missionCounter);

    void Awake() override;
    void Start() override;
    void Update() override;
    const engine::MessageTable* Messages() const override;

    static constexpr const char* WIN_LOG = "Level Cleared! Perform level clear related work here...";
    static constexpr const char* LOSE_LOG = "Level Failed! Perform level failed reated work here...";
    static constexpr double RESULT_DELAY = 3.0;
    /// Followed by the mission timer's label, at each result.
    static constexpr const char* TIMER_LOG = "Mission timer at the result: ";

private:
    void UpdateKillLabel();
    engine::Event<>::Connection timeOver_;
    engine::Event<>::Connection pickupGone_;
};

}  // namespace mission
