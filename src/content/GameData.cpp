#include "content/GameData.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/Behaviour.h"
#include "engine/core/BoundedRead.h"
#include "engine/core/JsonText.h"
#include "engine/scene/Resources.h"

namespace {

using nlohmann::json;

bool NonNegativeNumber(const json& value) { return value.is_number() && value.get<double>() >= 0.0; }

bool ReadColor(const json& value, engine::Color32& color) {
    if (!value.is_string()) return false;
    const std::string text = value.get<std::string>();
    if (text.size() != 7 || text[0] != '#') return false;
    unsigned channels[3];
    for (int i = 0; i < 3; ++i) {
        const std::string part = text.substr(1 + 2 * i, 2);
        if (part.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        channels[i] = static_cast<unsigned>(std::stoul(part, nullptr, 16));
    }
    color = {static_cast<std::uint8_t>(channels[0]), static_cast<std::uint8_t>(channels[1]),
             static_cast<std::uint8_t>(channels[2]), 255};
    return true;
}

/// One hero entry; an empty text when it is well formed, otherwise what is wrong.
std::string ReadHero(const json& entry, HeroData& hero) {
    if (!entry.is_object()) return "not an object";
    const json name = entry.value("name", json());
    if (!name.is_string()) return "no name";
    hero.name = name.get<std::string>();
    const json weapon = entry.value("weapon", json(""));
    if (!weapon.is_string()) return "weapon must be a text";
    hero.weapon = weapon.get<std::string>();
    for (const char* stat : {"damage", "megSize", "fireRate"})
        if (!NonNegativeNumber(entry.value(stat, json()))) return std::string(stat) + " must be a number of 0 or more";
    hero.stats.damage = entry["damage"].get<float>();
    hero.stats.megSize = entry["megSize"].get<float>();
    hero.stats.fireRate = entry["fireRate"].get<float>();
    if (hero.stats.fireRate > 1.0f) return "fireRate is a fraction of the bar, 0 to 1";
    const json prices = entry.value("skinPrices", json());
    if (!prices.is_array()) return "skinPrices must be a list";
    hero.stats.skinPrices.clear();
    for (const json& price : prices) {
        const auto whole = engine::JsonWhole<int>(price);
        if (!whole || *whole < 0) return "every skin price must be a whole number of 0 or more";
        hero.stats.skinPrices.push_back(*whole);
    }
    const json locked = entry.value("isLocked", json());
    if (!locked.is_boolean()) return "isLocked must be true or false";
    hero.unlock.isLocked = locked.get<bool>();
    const json criteria = entry.value("unlockCriteria", json());
    if (!criteria.is_number_integer() || criteria.get<long long>() < 0 || criteria.get<long long>() > 3)
        return "unlockCriteria must be 0, 1, 2 or 3";
    hero.unlock.unlockCriteria = static_cast<HeroUnlockCriteria>(criteria.get<int>());
    const json value = entry.value("primaryUnlockValue", json());
    const auto unlockValue = engine::JsonWhole<int>(value);
    if (!unlockValue || *unlockValue < 0) return "primaryUnlockValue must be a whole number of 0 or more";
    hero.unlock.primaryUnlockValue = *unlockValue;
    return {};
}

std::string ReadGunSkin(const json& entry, GunSkinData& skin) {
    if (!entry.is_object()) return "not an object";
    const json name = entry.value("name", json());
    if (!name.is_string()) return "no name";
    skin.name = name.get<std::string>();
    const json pattern = entry.value("pattern", json("solid"));
    static const std::vector<std::string> patterns{"solid", "stripes", "checks", "diagonal", "dots", "camo"};
    if (!pattern.is_string() || std::find(patterns.begin(), patterns.end(), pattern.get<std::string>()) == patterns.end())
        return "pattern must be one of solid, stripes, checks, diagonal, dots, camo";
    skin.pattern = pattern.get<std::string>();
    const json colors = entry.value("colors", json());
    if (!colors.is_array() || colors.size() != 2 || !ReadColor(colors[0], skin.base) || !ReadColor(colors[1], skin.accent))
        return "colors must be two \"#RRGGBB\" texts";
    return {};
}

}  // namespace

GameDocument GameDocument::Read(const std::filesystem::path& assetsDir) {
    const std::filesystem::path path = assetsDir / "game.json";
    GameDocument read;
    // Bounded as the game's other documents are: the parsed tree takes some twenty times the text,
    // so a game.json of 30 MB took three quarters of a gigabyte, and under a memory limit the run
    // ended in std::bad_alloc (an abort).
    const engine::BoundedText file = engine::ReadRegularFile(path, engine::Resources::MAX_TEXT_BYTES);
    if (file.problem == engine::BoundedText::Problem::CannotOpen) {
        read.problem = "cannot open " + path.string();
        return read;
    }
    if (!file.ok()) {
        read.problem = "cannot read " + path.string() + ": it " + file.Describe(engine::Resources::MAX_TEXT_BYTES);
        return read;
    }
    const std::string& text = file.text;
    try {
        read.document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        // The byte, not the parser's text: that quotes what it last read, which may be any bytes at all.
        const std::string reason = text.empty()                ? "it is empty"
                                   : error.byte > text.size() ? "not JSON (it ends before the document does)"
                                                              : "not JSON (the error is at byte " + std::to_string(error.byte) + ")";
        read.problem = "cannot read " + path.string() + ": " + reason;
        return read;
    }
    if (!read.document.is_object()) {
        const nlohmann::json& value = read.document;
        const std::string kind = value.is_null() ? "null" : (value.is_array() ? "an " : "a ") + std::string(value.type_name());
        read.problem = "cannot read " + path.string() + ": not a JSON object (it is " + kind + ")";
        read.document = nlohmann::json::object();
    }
    return read;
}

GameData GameData::Load(const std::filesystem::path& assetsDir) {
    GameDocument read = GameDocument::Read(assetsDir);
    if (!read.problem.empty()) {
        engine::Debug::LogError(read.problem + "; using built-in game data");
        return GameData();
    }
    return FromDocument(std::move(read.document));
}

GameData GameData::FromDocument(nlohmann::json document) {
    GameData data;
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
                TutorialHint entry{hint["text"].get<std::string>(), std::max(0.0f, hint["delay"].get<float>()),
                                   hint["element"].get<std::string>()};
                for (auto [key, field] : {std::pair{"desktopText", &entry.desktopText}, {"desktopKeys", &entry.desktopKeys}}) {
                    const nlohmann::json value = hint.value(key, nlohmann::json());
                    if (value.is_string()) *field = value.get<std::string>();
                    else if (!value.is_null())
                        engine::Debug::LogError(std::string("game data: a tutorial hint's ") + key + " must be a text; ignored");
                }
                data.tutorialHints.push_back(std::move(entry));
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
            const auto amount = engine::JsonWhole<int>(reward["amount"]);
            if (!amount) {
                engine::Debug::LogError("game data: daily reward of day " + std::to_string(data.dailyRewards.size() + 1) +
                                        ": amount " + reward["amount"].dump() + " is beyond " +
                                        std::to_string(std::numeric_limits<int>::max()) + " either way; calendar not used");
                data.dailyRewards.clear();
                break;
            }
            data.dailyRewards.push_back({reward["unit"].get<std::string>(), *amount});
        }
    }
    // A bad entry makes the whole list unusable: a hero or skin index must mean the same thing in every build.
    if (auto heroes = document.find("heroes"); heroes != document.end()) {
        std::vector<HeroData> read;
        std::string problem = heroes->is_array() && !heroes->empty() ? "" : "must be a list of at least one hero";
        for (std::size_t i = 0; problem.empty() && i < heroes->size(); ++i) {
            HeroData hero;
            problem = ReadHero((*heroes)[i], hero);
            if (!problem.empty()) problem = "hero " + std::to_string(i) + ": " + problem;
            read.push_back(hero);
        }
        if (problem.empty()) data.heroes = std::move(read);
        else engine::Debug::LogError("game data: heroes: " + problem + "; the built-in hero is used");
    }
    if (auto skins = document.find("gunSkins"); skins != document.end()) {
        std::vector<GunSkinData> read;
        std::string problem = skins->is_array() ? "" : "must be a list";
        for (std::size_t i = 0; problem.empty() && i < skins->size(); ++i) {
            GunSkinData skin;
            problem = ReadGunSkin((*skins)[i], skin);
            if (!problem.empty()) problem = "skin " + std::to_string(i) + ": " + problem;
            read.push_back(skin);
        }
        if (problem.empty()) data.gunSkins = std::move(read);
        else engine::Debug::LogError("game data: gunSkins: " + problem + "; no gun skins are offered");
    }
    if (auto links = document.find("links"); links != document.end() && links->is_object()) {
        if (auto page = links->find("socialPage"); page != links->end() && page->is_string())
            data.socialPageURL = page->get<std::string>();
    }
    return data;
}
