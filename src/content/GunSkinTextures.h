// The gun-skin textures: small patterned pictures made from the game data.
#pragma once

#include <memory>

#include "content/GameData.h"
#include "engine/image/Texture2D.h"

namespace content {

inline constexpr int SKIN_TEXTURE_SIZE = 16;

std::shared_ptr<engine::Texture2D> MakeGunSkinTexture(const GunSkinData& skin);

}  // namespace content
