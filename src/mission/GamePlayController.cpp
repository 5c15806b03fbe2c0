/*
 * Start leads to StartLevel, which settles the kill target, picks a spawner by the mission counter
 * and may schedule a grenade pickup. The spawner answers by writing itself and its points into
 * this controller, and reads the kill target back from it. EnemyKilled counts towards the win,
 * while the loss arrives through the clock's TimeOver event. Either result switches on its own
 * object at once and reaches the result screen through a delayed call by name. Awake comes first,
 * since the spawner finds the controller through the shared slot and StartLevel depends on the
 * tutorial flag.
 */
#include "mission/GamePlayController.h"
#include "data/Profile.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsManager.h"
#include "analytics/AnalyticsManager.h"
#include "engine/Behaviour.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/core/Messages.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Shared.h"
#include "engine/scene/Transform.h"
#include "mission/PickupTrigger.h"
#include "shell/AudioManager.h"
#include "data/ProfileKeys.h"
#include "shell/TimeController.h"
#include "shell/UIManager.h"

namespace mission {

using engine::PlayerPrefs;
using data::Profile;
using analytics::AnalyticsManager;
using shell::AudioManager;
using shell::TimeController;
using shell::UIManager;
namespace profile_keys = data::profile_keys;

GamePlayController* GamePlayController::SharedInstance() { return engine::SharedSlot<GamePlayController>::Get(); }

// The event is a local static, made on first use and shared by all controllers, so a listener can
// connect before any controller exists.
engine::Event<>& GamePlayController::TutorialStarts() {
    static engine::Event<> starts;
    return starts;
}

engine::Event<GamePlayController&, engine::GameObject&>& GamePlayController::SpawnerChosen() {
    static engine::Event<GamePlayController&, engine::GameObject&> chosen;
    return chosen;
}

void GamePlayController::Awake() {
    // The controller of an unloaded mission scene is gone, so a fresh scene's controller claims the slot.
    if (!engine::SharedSlot<GamePlayController>::Claim(*this, false)) return;
    // Reached only by the controller that holds the slot, so a second one never reacts to the
    // clock or to pickups.
    timeOver_ = TimeController::TimeOver().Connect([this] { OnGameLose(); });
    pickupGone_ = PickupTrigger::Gone().Connect([this] {
        if (grenadeIcon) grenadeIcon->SetActive(false);
    });
    // Known before anything starts, so that what shows only in one kind of mission can ask.
    isTutorial = Profile::TutorialDue();
    // Switched on last, so that whatever wakes under it already finds the shared controller and
    // the settled tutorial flag.
    if (env) env->SetActive(true);
}

const engine::MessageTable* GamePlayController::Messages() const {
    // Invoke and CancelInvoke find methods by these strings, so a renamed entry must change here
    // and at its callers together.
    static const auto table = engine::MessageTableFor<GamePlayController>()
                                  .Call("ShowLevelClear", &GamePlayController::ShowLevelClear)
                                  .Call("ShowLevelFailed", &GamePlayController::ShowLevelFailed)
                                  .Call("CreatePickupGrenade", &GamePlayController::CreatePickupGrenade);
    return &table;
}

void GamePlayController::Start() {
    if (AudioManager* audio = AudioManager::SharedInstance()) audio->PlayGamePlayBGSound(0);
    if (isTutorial) TutorialStarts().Invoke();
    StartLevel();
    // Must follow StartLevel, which sets the total that the label shows.
    UpdateKillLabel();
}

void GamePlayController::Update() { UpdateKillLabel(); }

void GamePlayController::UpdateKillLabel() {
    if (enemyCountLabel) enemyCountLabel->text = std::to_string(killedEnemy) + " / " + std::to_string(totalEnemies);
}

// The upper bound of Range is excluded, so the draw spans five values from a - 1 to a + 3 before
// clamping. Counter 10 gives 3.3, a = 4, a draw of 3 to 7 and a result of 5 to 7; counter 40 gives
// a = 14, a draw of 13 to 17 and thus 12.
int GamePlayController::DrawTotalEnemies(int missionCounter) {
    // The product in single precision, as the counter table was made with it.
    const float product = static_cast<float>(missionCounter) * 0.33f;
    const int a = static_cast<int>(std::ceil(product));
    return std::clamp(engine::Random::Range(a - 1, a + 4), 5, 12);
}

void GamePlayController::StartLevel() {
    if (levelComplete) levelComplete->SetActive(false);
    if (levelFailed) levelFailed->SetActive(false);
    const int m = Profile::Mission();
    // The label runs one behind the counter, so counter 2 reads "Mission : 1"; widening first
    // keeps the subtraction from overflowing at the lowest int.
    if (levelText) levelText->text = "Mission : " + std::to_string(static_cast<long long>(m) - 1);
    totalEnemies = DrawTotalEnemies(m);
    ShowMinimap();
    if (isTutorial) {
        if (levelText) levelText->text = "Tutorial";
        // Replaces the draw, and must happen before the spawner is switched on, because the
        // spawner copies this total in its Start.
        totalEnemies = 0;
    }
    // The steps at 10 and 20 match those in LevelData::UsableStartPoints, so the spawner and the
    // spread of start points change at the same missions.
    engine::Ref<engine::GameObject> chosen = m <= 9 ? smallSpawner : m <= 19 ? mediumSpawner : largeSpawner;
    if (chosen) {
        // Activation must precede the event: the spawner connects to it in its Awake, and would
        // miss the choice if the order were swapped.
        chosen->SetActive(true);
        SpawnerChosen().Invoke(*this, *chosen);
    }
    // Range yields 1 to 4 here, so one mission in four gets a pickup, after 10 to 24 seconds.
    if (engine::Random::Range(1, 5) == 3) {
        const int seconds = engine::Random::Range(10, 25);
        Invoke("CreatePickupGrenade", seconds);
    }
    if (AnalyticsManager* analytics = AnalyticsManager::SharedInstance()) analytics->LevelStart(m);
    if (auto* ads = AdsSDK::AdsManager::SharedInstance()) ads->MissionStarted();
}

void GamePlayController::ShowMinimap() {
    // The tag search runs only while the slot is empty; the object found is kept, and the result
    // screens hide that same one.
    if (!Minimap) Minimap = engine::GameObject::FindWithTag("Minimap");
    if (Minimap) Minimap->SetActive(true);
}

void GamePlayController::EnemyKilled() {
    ++killedEnemy;
    UpdateKillLabel();
    // Equality makes the win fire on the kill that reaches the total and not on later ones. In a
    // tutorial the total is 0 and the first kill already makes 1, so kills do not win it.
    if (killedEnemy == totalEnemies) OnGameWin();
}

namespace {

void LogTimer() {
    if (TimeController* timer = TimeController::SharedInstance(); timer && timer->timerText)
        engine::Debug::Log(std::string(GamePlayController::TIMER_LOG) + timer->timerText->text);
}

}  // namespace

void GamePlayController::OnGameWin() {
    engine::Debug::Log(WIN_LOG);
    LogTimer();
    if (UIManager* ui = UIManager::SharedInstance()) {
        // Only a win on the newest unlocked level opens the next; replaying an earlier one leaves
        // the unlock alone.
        if (ui->CurrentSelectedLevel() == ui->UnlockedLevelNumber())
            ui->SetUnlockedLevelNumber(profile_keys::Next(ui->UnlockedLevelNumber()));
    }
    // The counter as the unlock left it, before its own increase below.
    if (AnalyticsManager* analytics = AnalyticsManager::SharedInstance())
        analytics->LevelCompleted(Profile::Mission());
    // Dropping a pending call first means a repeated win restarts the delay instead of showing the
    // screen twice.
    CancelInvoke("ShowLevelClear");
    if (levelComplete) levelComplete->SetActive(true);
    Invoke("ShowLevelClear", RESULT_DELAY);
    Profile::NextMission();
}

// Unlike a win, a loss leaves both the mission counter and the unlocked level as they are.
void GamePlayController::OnGameLose() {
    if (AnalyticsManager* analytics = AnalyticsManager::SharedInstance())
        analytics->LevelFailed(Profile::Mission());
    engine::Debug::Log(LOSE_LOG);
    LogTimer();
    if (levelFailed) levelFailed->SetActive(true);
    CancelInvoke("ShowLevelFailed");
    Invoke("ShowLevelFailed", RESULT_DELAY);
}

void GamePlayController::ShowLevelClear() {
    if (Minimap) Minimap->SetActive(false);
    if (UIManager* ui = UIManager::SharedInstance()) ui->ShowLevelClear();
}

void GamePlayController::ShowLevelFailed() {
    if (Minimap) Minimap->SetActive(false);
    if (UIManager* ui = UIManager::SharedInstance()) ui->ShowLevelFailed();
}

void GamePlayController::OnPauseClick() {
    if (UIManager* ui = UIManager::SharedInstance()) ui->OnPauseGameClicked();
}

// Called from the death callback that the spawner gives its enemies; the effect appears 3 units
// above the reported position.
void GamePlayController::CreateDeathEffect(glm::vec3 position) {
    if (!deathEffect) return;
    auto& effect = engine::Instantiate(*deathEffect);
    effect.transform().SetPosition(position + glm::vec3(0, 3, 0));
}

void GamePlayController::CreatePickupGrenade() {
    // The spawner slot and its points are filled only once the chosen spawner has answered
    // SpawnerChosen; without them no pickup comes.
    if (!spawner || spawnerPoints.empty() || !grenadePickup) return;
    const int index = engine::Random::Range(0, static_cast<int>(spawnerPoints.size()));
    const auto& point = spawnerPoints[static_cast<std::size_t>(index)];
    // An unset point ends the attempt; no other point is drawn in its place.
    if (!point) return;
    auto& pickup = engine::Instantiate(*grenadePickup);
    pickup.transform().SetPosition(point->transform().position() + glm::vec3(0, 0.5f, 0));
    if (auto* trigger = pickup.GetComponent<PickupTrigger>()) trigger->StartTimer(grenadeTimer.get());
    // The icon stays on until the pickup's Gone event, connected in Awake, switches it off.
    if (grenadeIcon) grenadeIcon->SetActive(true);
}

}  // namespace mission
