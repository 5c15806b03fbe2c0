/*
 * Connects the game data to the engine: it first hands two libraries their settings, then
 * registers a builder for each scene and the templates. No scene is built here; the builders are
 * stored for the engine to call.
 */
#include "content/Scenes.h"
#include "engine/runtime/Engine.h"

#include <stdexcept>

#include "content/CrossPromoContent.h"
#include "crosspromo/Constants.h"
#include "data/SecurityManager.h"
#include "data/SecuritySettings.h"
#include "engine/Behaviour.h"

namespace content {

// Settings of the libraries that live outside any scene. A bad value is
// reported and that library keeps its built-in setting.
void ApplyLibrarySettings(const GameData& data) {
    try {
        Secure::SecurityManager::SetSettings(Secure::SecuritySettings::FromGameConfig(data.document));
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("game data: secure store settings: ") + error.what());
    }
    // A try block of its own, so that a failure in the secure store settings does not keep these
    // from loading.
    try {
        CrossPromoSDK::Constants::LoadSettings(data.document);
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("game data: cross-promotion settings: ") + error.what());
    }
}

void RegisterGameScenes(engine::Engine& engine, const GameData& data) {
    ApplyLibrarySettings(data);
    // The builders hold a reference to the data, not a copy, and read it whenever they run.
    engine.scenes().Register(SPLASH_SCENE, "Splash", [&data] { BuildSplashScene(data); });
    engine.scenes().Register(MENU_SCENE, "MainMenu", [&data] { BuildMenuScene(data); });
    engine.scenes().Register(MISSION_SCENE, "GamePlay", [&data] { BuildMissionScene(data); });
    RegisterMissionTemplates(engine, data);
    RegisterMenuTemplates(engine);
    RegisterCrossPromoTemplates(engine);
}

}  // namespace content
