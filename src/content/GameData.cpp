#include "content/GameData.h"

#include <fstream>

#include "engine/Debug.h"

GameData GameData::Load(const std::filesystem::path& assetsDir) {
    GameData data;
    const std::filesystem::path path = assetsDir / "game.json";
    std::ifstream in(path);
    if (!in) {
        engine::Debug::LogError("Cannot open " + path.string() + "; using built-in game data");
        return data;
    }
    nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        engine::Debug::LogError("Cannot read " + path.string() + ": not a JSON object; using built-in game data");
        return data;
    }
    data.document = document;
    if (auto it = document.find("culture"); it != document.end() && it->is_string()) data.culture = *it;
    if (auto it = document.find("configuration"); it != document.end() && it->is_object()) data.configuration = *it;
    if (auto levels = document.find("levels"); levels != document.end() && levels->is_object()) {
        if (auto count = levels->find("count"); count != levels->end() && count->is_number_integer())
            data.numberOfLevels = count->get<int>();
    }
    return data;
}
