// A copy of the shipped game data in a temporary folder with game.json
// changed by the test: what a person does to try a setting with --assets.
#pragma once

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

namespace testing_support {

class AssetsCopy {
public:
    /// Copies the shipped assets and lets `change` edit game.json before it is written back.
    explicit AssetsCopy(const std::function<void(nlohmann::json&)>& change = nullptr);
    const std::filesystem::path& Path() const { return dir_.Path(); }

private:
    TempDir dir_;
};

}  // namespace testing_support
