// Every key the game stores in the plain preference store, in one place.
#pragma once

namespace data::profile_keys {

inline constexpr const char* CASH = "_cash";
inline constexpr const char* UNLOCKED_LEVEL = "_lvlUnlocked";
inline constexpr const char* MISSION = "_Mission";
inline constexpr const char* SELECTED_HERO = "_selectedUserHero";
inline constexpr const char* SELECTED_SKIN = "_selectedUserHeroSkin";
inline constexpr const char* TUTORIAL = "Tutorial";
inline constexpr const char* GRENADES = "Grenades";
inline constexpr const char* HEAL = "Heal";
inline constexpr const char* IS_RATED = "isRated";
/// Followed by the hero index: 1 once that hero is unlocked (_isHeroUnlocked2).
inline constexpr const char* HERO_UNLOCKED_PREFIX = "_isHeroUnlocked";
/// "Gun" + hero index + "Skin" + skin index: 1 once that hero owns that skin (Gun1Skin3).
inline constexpr const char* GUN_SKIN_PREFIX = "Gun";
inline constexpr const char* GUN_SKIN_INFIX = "Skin";

/// value + 1, staying at the largest int: a stored counter may hold anything.
inline constexpr int Next(int value) { return value == 2147483647 ? value : value + 1; }

inline constexpr int DEFAULT_GRENADES = 3;
inline constexpr int DEFAULT_HEAL = 3;

}  // namespace data::profile_keys
