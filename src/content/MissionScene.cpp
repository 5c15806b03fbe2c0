// Scene 2: one mission. A walled yard with cover, three spawners whose spawn
// points are also the enemies' patrol routes, the player, the mission
// controller and its HUD. Numbers come from the shooter kit's settings.
#include <array>
#include <cmath>
#include <string>

#include "content/EffectLifetime.h"
#include "engine/app/Application.h"
#include "engine/runtime/Engine.h"
#include "content/Scenes.h"
#include "content/UiBuild.h"
#include "engine/scene/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "mission/GamePlayController.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/scene/Transform.h"
#include "mission/CameraScript.h"
#include "mission/CoverTrigger.h"
#include "mission/EdgeClimbTriggerActivate.h"
#include "mission/GiveWeapons.h"
#include "mission/LevelData.h"
#include "mission/UINextEnable.h"
#include "mission/hori.h"
#include "mission/Instance.h"
#include "mission/PickupTrigger.h"
#include "mission/PlayerStats.h"
#include "platform/minimap/Minimap.h"
#include "platform/minimap/MinimapItem.h"
#include "mission/ShooterKitBinding.h"
#include "mission/TutorialController.h"
#include "shell/CursorLockHide.h"
#include "shell/TimeController.h"
#include "mission/TutorialDisabledObjects.h"
#include "data/Profile.h"
#include "platform/shooter/Builders.h"
#include "platform/shooter/Pickup.h"
#include "platform/shooter/ShooterKit.h"
#include "platform/shooter/ShooterSettings.h"

using data::Profile;
using shell::CursorLockHide;
using shell::TimeController;
using mission::BindShooterKit;
using mission::CameraScript;
using mission::CoverTrigger;
using mission::EdgeClimbTriggerActivate;
using mission::GamePlayController;
using mission::GiveWeapons;
using mission::Instance;
using mission::LevelData;
using mission::PickupTrigger;
using mission::PlayerStats;
using mission::TutorialController;
using mission::TutorialDisabledObjects;
using mission::UINextEnable;
using mission::hori;

namespace content {
namespace {

constexpr float YARD_HALF = 30.0f;
const glm::vec3 PLAYER_START{0.0f, 0.0f, -24.0f};
/// Where the spawners' rings are centred: every start point faces it.
const glm::vec3 FIGHT_CENTRE{0.0f, 0.0f, 10.0f};

// Twelve start points along the south wall, clear of the crates and at least
// 16 m from the nearest spawn point, so none of them starts the player in
// the enemies' midst. The first three are the centre ones the early missions use.
const std::array<glm::vec3, 12> START_POINTS{{{0, 0, -24}, {-6, 0, -24}, {6, 0, -24},
                                              {-12, 0, -23}, {12, 0, -23}, {-18, 0, -22}, {18, 0, -22},
                                              {-24, 0, -25}, {24, 0, -25}, {-3, 0, -27}, {3, 0, -27}, {0, 0, -20}}};

const char* const RIFLEMAN = "Enemies/Rifleman";
const char* const HEAVY = "Enemies/Heavy";
const char* const DEATH_EFFECT = "Effects/DeathEffect";
const char* const GRENADE_PICKUP = "Pickups/GrenadePickup";

platform::shooter::ShooterSettings KitSettings(const GameData& data) { return data.KitSettings(); }

void BuildYard(engine::GameObject& env) {
    using platform::shooter::BuildCover;
    using platform::shooter::BuildObstacle;
    const float wall = YARD_HALF + 0.5f;
    BuildObstacle({0, 1.5f, wall}, {2 * wall, 3, 1}, &env, "WallNorth");
    BuildObstacle({0, 1.5f, -wall}, {2 * wall, 3, 1}, &env, "WallSouth");
    BuildObstacle({wall, 1.5f, 0}, {1, 3, 2 * wall}, &env, "WallEast");
    BuildObstacle({-wall, 1.5f, 0}, {1, 3, 2 * wall}, &env, "WallWest");
    // Cover: low crates the enemies and the player can crouch behind, spread
    // from the player's end to the far wall so that each side can move from
    // one to the next; none stands on a spawn point.
    const std::array<glm::vec3, 14> crates{{{-8, 0.6f, -6}, {8, 0.6f, -6}, {0, 0.6f, 4},
                                             {-14, 0.6f, 12}, {14, 0.6f, 12}, {3, 0.6f, 19},
                                             {-4, 0.6f, -15}, {5, 0.6f, -14}, {-16, 0.6f, -4},
                                             {16, 0.6f, -4}, {-4, 0.6f, 11}, {5, 0.6f, 9},
                                             {-8, 0.6f, 24}, {8, 0.6f, 25}}};
    for (std::size_t i = 0; i < crates.size(); ++i) {
        auto& crate = BuildCover(crates[i], {2.4f, 1.2f, 2.4f}, &env, "Crate" + std::to_string(i + 1));
        crate.AddComponent<CoverTrigger>();
    }
    // A ledge on the north wall: walking under it opens the climb trigger above.
    auto& ledge = engine::GameObject::Create("ClimbLedge", &env);
    ledge.transform().SetPosition({0, 2.5f, wall - 1.5f});
    auto& climb = ledge.AddComponent<engine::BoxCollider>();
    climb.isTrigger = true;
    climb.size = {4, 1, 1};
    climb.SetEnabled(false);
    auto& edge = engine::GameObject::Create("EdgeClimbTrigger", &env);
    edge.transform().SetPosition({0, 0.9f, wall - 1.5f});
    auto& edgeBox = edge.AddComponent<engine::BoxCollider>();
    edgeBox.isTrigger = true;
    edgeBox.size = {4, 1.8f, 1};
    edge.AddComponent<EdgeClimbTriggerActivate>().triggerToActivate = &climb;
}

/// A spawner with its points on a ring ahead of the player; the ring is also the patrol.
engine::GameObject& BuildSpawner(const std::string& name, int points, float radius) {
    auto& object = engine::GameObject::Create(name);
    auto& spawner = object.AddComponent<Instance>();
    for (int i = 0; i < points; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
        auto& point = engine::GameObject::Create("SpawnPoint" + std::to_string(i + 1), &object);
        point.transform().SetPosition({radius * std::sin(angle), 0.0f, 10.0f + radius * std::cos(angle)});
        point.AddComponent<engine::Renderer>();
        auto& marker = point.AddComponent<engine::BoxCollider>();
        marker.isTrigger = true;  // a marker, never cover
        spawner.enemiesLocation.emplace_back(&point);
    }
    object.SetActive(false);
    return object;
}

/// The tutorial's own canvas: hint panel, play button and the elements the hints
/// point at hang under its controller and go with the mission scene. The whole
/// canvas shows in the tutorial only.
void BuildTutorial(const GameData& data) {
    auto& canvas = MakeCanvas("TutorialCanvas", nullptr, TUTORIAL_ORDER);
    canvas.AddComponent<TutorialDisabledObjects>().val = true;
    auto& tutorial = canvas.AddComponent<TutorialController>();
    auto& panel = MakeRect("HintPanel", canvas, {0, 300}, {1200, 160});
    panel.AddComponent<engine::Image>();
    tutorial.txtTutorial = &MakeLabel("HintText", panel, "", {0, 0}, {1150, 140});
    tutorial.hintPanel = &panel;
    panel.SetActive(false);
    // Above the HUD's bottom row (health, ammo and the kit counts), even at the pulse's
    // largest, and clear of each other: a shown hint stays up while the next one pulses.
    const std::array<std::pair<const char*, glm::vec2>, 5> places{{{"MoveStick", {-700, -250}},
                                                                   {"LookArea", {600, -50}},
                                                                   {"FireButton", {780, -250}},
                                                                   {"HealButton", {580, -250}},
                                                                   {"PlayHint", {0, -300}}}};
    for (const TutorialHint& hint : data.tutorialHints) {
        glm::vec2 place{0, 0};
        for (const auto& [name, position] : places)
            if (hint.element == name) place = position;
        auto& element = MakeImage(hint.element, canvas, place, {160, 160});
        element.color = {1.0f, 1.0f, 1.0f, 0.3f};  // a touch control, seen through
        // A desktop player has no touch controls: the hint names the keys and the mouse.
        const bool desktop = engine::Application::platform() == engine::RuntimePlatform::Desktop;
        if (desktop && !hint.desktopKeys.empty())
            MakeLabel("Keys", element.gameObject(), hint.desktopKeys, {0, 0}, {160, 160}).color = {1, 1, 1, 1};
        const std::string& text = desktop && !hint.desktopText.empty() ? hint.desktopText : hint.text;
        tutorial.tutorialObjects.push_back({text, &element.gameObject(), hint.delay});
    }
    engine::Ref<TutorialController> target(&tutorial);
    auto& play = MakeButton("PlayButton", canvas, "PLAY", {0, -300}, tutorial, [target] {
        if (target) target->EndTutorial();
    });
    tutorial.playButton = &play.gameObject();
    play.gameObject().AddComponent<UINextEnable>();
    play.gameObject().SetActive(false);
}

}  // namespace

void RegisterMissionTemplates(engine::Engine& engine, const GameData& data) {
    // The enemies grow with the mission counter, as the settings' difficulty steps say.
    const platform::shooter::ShooterSettings kit = KitSettings(data);
    engine.resources().RegisterTemplate(RIFLEMAN, [kit](engine::GameObject* parent) -> engine::GameObject& {
        const auto settings = kit.ForMission(Profile::Mission());
        return platform::shooter::BuildNpc(settings.npc, settings.bodyStayTime, {0, 0, 0}, parent, "Rifleman");
    });
    engine.resources().RegisterTemplate(HEAVY, [kit](engine::GameObject* parent) -> engine::GameObject& {
        const auto settings = kit.ForMission(Profile::Mission());
        return platform::shooter::BuildNpc(settings.heavy, settings.bodyStayTime, {0, 0, 0}, parent, "Heavy");
    });
    engine.resources().RegisterTemplate(DEATH_EFFECT, [](engine::GameObject* parent) -> engine::GameObject& {
        auto& effect = engine::GameObject::Create("DeathEffect", parent);
        effect.AddComponent<EffectLifetime>().seconds = 2.0f;
        return effect;
    });
    engine.resources().RegisterTemplate(GRENADE_PICKUP, [](engine::GameObject* parent) -> engine::GameObject& {
        auto& pickup = engine::GameObject::Create("GrenadePickup", parent);
        auto& trigger = pickup.AddComponent<engine::BoxCollider>();
        trigger.isTrigger = true;
        trigger.size = {1.2f, 1.2f, 1.2f};
        pickup.AddComponent<engine::Renderer>();
        // The kit's marker first: it hears the entry before the game's trigger takes the pickup away.
        pickup.AddComponent<platform::shooter::Pickup>().kind = "grenade";
        pickup.AddComponent<PickupTrigger>();
        pickup.AddComponent<platform::minimap::MinimapItem>().icon = "grenade";
        return pickup;
    });
}

void BuildMissionScene(const GameData& data) {
    BuildTutorial(data);
    auto& env = engine::GameObject::Create("Environment");
    BuildYard(env);
    env.SetActive(false);  // the controller switches it on when it is created

    const platform::shooter::ShooterSettings settings = KitSettings(data);
    auto& kit = engine::GameObject::Create("ShooterKit").AddComponent<platform::shooter::ShooterKit>();
    BindShooterKit(kit, settings);
    // The rig hands the player every weapon shortly after the start.
    auto& rig = engine::GameObject::Create("PlayerRig");
    rig.AddComponent<GiveWeapons>();
    rig.AddComponent<CursorLockHide>();  // the pointer is the player's view while the mission runs
    auto& player = platform::shooter::BuildPlayer(settings, PLAYER_START, &rig);
    player.SetActive(false);  // the level data places it, then switches it on
    auto& levelData = engine::GameObject::Create("LevelData").AddComponent<LevelData>();
    levelData.Player = &player;
    for (std::size_t i = 0; i < START_POINTS.size(); ++i) {
        auto& point = engine::GameObject::Create("StartPoint" + std::to_string(i + 1), &levelData.gameObject());
        point.transform().SetPosition(START_POINTS[i]);
        const glm::vec3 toward = FIGHT_CENTRE - START_POINTS[i];
        point.transform().SetEulerAngles({0.0f, glm::degrees(std::atan2(toward.x, toward.z)), 0.0f});
        levelData.StartPoint.emplace_back(&point.transform());
    }
    auto& eye = engine::GameObject::Create("Camera", &player);
    eye.transform().SetLocalPosition({0, settings.player.eyeHeight, 0});
    eye.SetTag(engine::Camera::MAIN_CAMERA_TAG);
    eye.AddComponent<engine::Camera>();
    // The world-space canvas of the mission (markers over the yard) draws with the player's camera.
    auto& worldCanvas = MakeCanvas(CameraScript::CANVAS_NAME);
    worldCanvas.GetComponent<engine::Canvas>()->renderMode = engine::Canvas::RenderMode::WorldSpace;
    worldCanvas.AddComponent<CameraScript>();

    auto& small = BuildSpawner("SmallSpawner", 4, 8.0f);
    auto& medium = BuildSpawner("MediumSpawner", 6, 11.0f);
    auto& large = BuildSpawner("LargeSpawner", 8, 14.0f);

    auto& map = platform::minimap::Minimap::Create();
    map.center = &player.transform();
    auto& minimap = map.gameObject();
    minimap.SetActive(false);

    auto& hud = MakeCanvas(MISSION_HUD_CANVAS, nullptr, MISSION_HUD_ORDER);
    auto& levelText = MakeLabel("LevelText", hud, "", {0, 480});
    auto& enemyCount = MakeLabel("EnemyCountText", hud, "", {-760, 480});
    // The mission timer: never started by the game, so it reads 0:0/0:0 and ends nothing.
    hud.AddComponent<TimeController>().timerText = &MakeLabel("TimerText", hud, "", {-400, 480}, {300, 60});
    auto& grenadeIcon = MakeRect("GrenadeIcon", hud, {760, 380}, {96, 96});
    grenadeIcon.AddComponent<hori>();
    grenadeIcon.AddComponent<engine::Image>();
    auto& grenadeTimer = MakeLabel("GrenadeTimer", grenadeIcon, "", {0, -70}, {200, 50});
    grenadeIcon.SetActive(false);
    auto& stats = hud.AddComponent<PlayerStats>();
    stats.healthText = &MakeLabel("HealthText", hud, "", {-700, -460}, {300, 50});
    stats.healthBar = &MakeImage("HealthBar", hud, {-700, -500}, {300, 20});
    stats.healthBar->type = engine::Image::Type::Filled;
    stats.healthBar->fillMethod = engine::Image::FillMethod::Horizontal;
    stats.ammoText = &MakeLabel("AmmoText", hud, "", {700, -460}, {300, 50});
    stats.ammoBar = &MakeImage("AmmoBar", hud, {700, -500}, {300, 20});
    stats.ammoBar->type = engine::Image::Type::Filled;
    stats.ammoBar->fillMethod = engine::Image::FillMethod::Horizontal;
    stats.grenadeCountText = &MakeLabel("GrenadeCountText", hud, "", {560, -380}, {120, 50});
    // The tutorial explains moving, looking, firing and healing; grenades come later.
    stats.grenadeCountText->gameObject().AddComponent<TutorialDisabledObjects>().val = false;
    stats.healCountertext = &MakeLabel("HealCountText", hud, "", {420, -380}, {120, 50});
    auto& levelComplete = MakeScreen("LevelComplete", hud, Backdrop::None);  // banners over the yard
    MakeLabel("Text", levelComplete, "Mission Complete", {0, 0}, {900, 120});
    auto& levelFailed = MakeScreen("LevelFailed", hud, Backdrop::None);
    MakeLabel("Text", levelFailed, "Mission Failed", {0, 0}, {900, 120});

    for (auto* label : hud.GetComponentsInChildren<engine::Text>(true)) label->color = {0.96f, 0.96f, 0.92f, 1.0f};

    auto& controllerObject = engine::GameObject::Create("GamePlayController");
    auto& controller = controllerObject.AddComponent<GamePlayController>();
    MakeButton("PauseButton", hud, "II", {880, 480}, controller, [&controller] { controller.OnPauseClick(); },
               {100, 100});
    controller.env = &env;
    controller.enemies = {engine::Resources::LoadTemplate(RIFLEMAN), engine::Resources::LoadTemplate(HEAVY)};
    controller.enemyCountLabel = &enemyCount;
    controller.levelText = &levelText;
    controller.smallSpawner = &small;
    controller.mediumSpawner = &medium;
    controller.largeSpawner = &large;
    controller.Minimap = &minimap;
    controller.deathEffect = engine::Resources::LoadTemplate(DEATH_EFFECT);
    controller.grenadePickup = engine::Resources::LoadTemplate(GRENADE_PICKUP);
    controller.grenadeIcon = &grenadeIcon;
    controller.grenadeTimer = &grenadeTimer;
    controller.levelComplete = &levelComplete;
    controller.levelFailed = &levelFailed;
}

}  // namespace content
