// The game's three scenes, by build index, and the templates they use.
#pragma once

#include "content/GameData.h"
#include "engine/runtime/Engine.h"

namespace content {

inline constexpr int SPLASH_SCENE = 0;
inline constexpr int MENU_SCENE = 1;
inline constexpr int MISSION_SCENE = 2;
/// The mission's HUD canvas: its controls (pause) sit over the fight for good.
inline constexpr const char* MISSION_HUD_CANVAS = "MissionHUD";

/// Registers the scenes and templates with the engine; the data must outlive the engine.
void RegisterGameScenes(engine::Engine& engine, const GameData& data);
/// Hands the game data's library settings (secure store keys, catalogue address) to their libraries.
void ApplyLibrarySettings(const GameData& data);

void BuildSplashScene(const GameData& data);
void BuildMenuScene(const GameData& data);
void BuildMissionScene(const GameData& data);
void RegisterMissionTemplates(engine::Engine& engine, const GameData& data);
void RegisterMenuTemplates(engine::Engine& engine);

}  // namespace content
