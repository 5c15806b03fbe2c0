#include "content/Scenes.h"

namespace content {

void RegisterGameScenes(engine::Engine& engine, const GameData& data) {
    engine.scenes().Register(SPLASH_SCENE, "Splash", [&data] { BuildSplashScene(data); });
    engine.scenes().Register(MENU_SCENE, "MainMenu", [&data] { BuildMenuScene(data); });
    engine.scenes().Register(MISSION_SCENE, "GamePlay", [&data] { BuildMissionScene(data); });
    RegisterMissionTemplates(engine, data);
}

}  // namespace content
