#include "content/GameData.h"

#include <algorithm>
#include <fstream>

#include "engine/Behaviour.h"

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
        if (auto count = levels->find("count"); count != levels->end() && count->is_number_integer()) {
            const auto value = count->get<long long>();
            // Every level is a button of the grid: a wild count would build thousands of them.
            if (value >= 1 && value <= MAX_LEVELS) data.numberOfLevels = static_cast<int>(value);
            else engine::Debug::LogError("game data: levels.count must be 1 to " + std::to_string(MAX_LEVELS));
        }
    }
    if (auto tutorial = document.find("tutorial"); tutorial != document.end() && tutorial->is_object()) {
        if (auto hints = tutorial->find("hints"); hints != tutorial->end() && hints->is_array()) {
            for (const auto& hint : *hints) {
                if (!hint.is_object() || !hint.value("text", nlohmann::json()).is_string() ||
                    !hint.value("delay", nlohmann::json()).is_number() || !hint.value("element", nlohmann::json()).is_string()) {
                    engine::Debug::LogError("game data: a tutorial hint needs a text, a delay and an element; skipped");
                    continue;
                }
                data.tutorialHints.push_back({hint["text"].get<std::string>(), std::max(0.0f, hint["delay"].get<float>()),
                                              hint["element"].get<std::string>()});
            }
        }
    }
    if (auto rewards = document.find("dailyRewards"); rewards != document.end() && rewards->is_array()) {
        for (const auto& reward : *rewards) {
            if (!reward.is_object() || !reward.value("unit", nlohmann::json()).is_string() ||
                !reward.value("amount", nlohmann::json()).is_number_integer()) {
                engine::Debug::LogError("game data: a daily reward needs a unit and a whole amount; calendar not used");
                data.dailyRewards.clear();
                break;
            }
            data.dailyRewards.push_back({reward["unit"].get<std::string>(), reward["amount"].get<int>()});
        }
    }
    if (auto links = document.find("links"); links != document.end() && links->is_object()) {
        if (auto page = links->find("socialPage"); page != links->end() && page->is_string())
            data.socialPageURL = page->get<std::string>();
    }
    return data;
}
