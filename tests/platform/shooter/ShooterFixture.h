// A test double of the game's side of the hooks, and a fixture that puts a
// kit carrying it into a fresh engine, with helpers to build and press.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Objects.h"
#include "engine/core/Time.h"
#include "platform/shooter/Builders.h"
#include "platform/shooter/ShooterKit.h"
#include "platform/shooter/ShooterSettings.h"
#include "support/EngineFixture.h"

namespace shooter_tests {

/// What the game keeps and what the kit told it, in the order it was told.
struct FakeGame {
    int heals = 3;
    int grenades = 3;
    bool tutorial = false;
    bool shouldShoot = false;
    bool enemiesAlwaysLook = false;
    /// The weapon the hero fights with.
    std::string weapon = "AssaultRifle";
    // -1 stands for no skin: skinTexture returns null for it.
    int skin = -1;
    std::vector<std::shared_ptr<engine::Texture2D>> skins;
    int pauses = 0;
    int losses = 0;
    int kills = 0;
    int shots = 0;
    // Pauses, losses, shots, kills and grenade throws add an entry. Questions such as isTutorial,
    // and heals taken, leave no trace here.
    std::vector<std::string> journal;

    platform::shooter::GameHooks Hooks() {
        platform::shooter::GameHooks hooks;
        hooks.pausePressed = [this] {
            ++pauses;
            journal.push_back("pause at scale " + std::to_string(engine::Time::timeScale()));
        };
        hooks.takeHeal = [this] {
            if (heals < 1) return false;
            --heals;
            return true;
        };
        hooks.isTutorial = [this] { return tutorial; };
        hooks.deathFadeFinished = [this] {
            ++losses;
            journal.push_back("lose");
        };
        hooks.heroWeapon = [this] { return weapon; };
        hooks.selectedSkin = [this] { return skin; };
        hooks.skinTexture = [this](int index) -> std::shared_ptr<engine::Texture2D> {
            if (index < 0 || index >= static_cast<int>(skins.size())) return nullptr;
            return skins[static_cast<std::size_t>(index)];
        };
        hooks.weaponFired = [this] {
            ++shots;
            shouldShoot = true;
            journal.push_back("fired");
        };
        hooks.mayEnemiesLook = [this] { return enemiesAlwaysLook || shouldShoot; };
        hooks.bodyRemoved = [this] {
            ++kills;
            journal.push_back("kill");
        };
        hooks.grenadeThrown = [this] {
            --grenades;
            journal.push_back("grenade");
        };
        return hooks;
    }
};

// Creates the kit in SetUp, before a test builds its player or NPCs. The builders take settings as
// they are at the call, so adjust them first.
class ShooterTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        kitObject = &Make("ShooterKit");
        kitObject->AddComponent<platform::shooter::ShooterKit>().hooks = game.Hooks();
    }

    engine::GameObject& Player(const glm::vec3& position = glm::vec3(0.0f)) {
        return platform::shooter::BuildPlayer(settings, position);
    }
    engine::GameObject& Npc(const glm::vec3& position, std::string name = "Enemy") {
        return platform::shooter::BuildNpc(settings, position, nullptr, std::move(name));
    }
    /// Holds the button for one sampled frame, then releases it.
    void Press(const char* button) {
        engine().input().SetButton(button, true);
        // A press costs two frames. The released one makes the next Press a new press and not a
        // continued hold.
        RunFrames(1);
        engine().input().SetButton(button, false);
        RunFrames(1);
    }
    // Runs no frame itself; the change is seen once the test runs frames.
    void Hold(const char* button, bool held) { engine().input().SetButton(button, held); }

    FakeGame game;
    platform::shooter::ShooterSettings settings;
    engine::GameObject* kitObject = nullptr;
};

}  // namespace shooter_tests
