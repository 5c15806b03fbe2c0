/*
 * Turns the game document into a GameData that starts from built-in values and replaces each part
 * whose block is well formed. How much a mistake costs differs: a bad hint or store pack is
 * dropped alone, while a bad daily reward, gun skin or hero rejects its whole list. Entry readers
 * return a text saying what is wrong, and FromDocument logs it. Gun skins are read before heroes
 * because hero prices are settled against the skin list. A copy of the document stays in the
 * result for blocks read later, such as the shooter's.
 */
#include "content/GameData.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/Behaviour.h"
#include "engine/core/JsonText.h"

namespace content {

using progression::HeroUnlockCriteria;
using progression::StockPack;

namespace {

using nlohmann::json;

// Accepts exactly "#RRGGBB" and writes the colour only when all three channels are good.
bool ReadColor(const json& value, engine::Color32& color) {
    if (!value.is_string()) return false;
    const std::string text = value.get<std::string>();
    if (text.size() != 7 || text[0] != '#') return false;
    unsigned channels[3];
    // Takes two digits at offsets 1, 3 and 5: "#FF8000" gives FF, 80 and 00, so 255, 128 and 0,
    // with alpha fixed at 255.
    for (int i = 0; i < 3; ++i) {
        const std::string part = text.substr(1 + 2 * i, 2);
        // Checked before stoul, which would throw on a part without digits and would accept a sign
        // or a leading space, reading "+5" as 5.
        if (part.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        channels[i] = static_cast<unsigned>(std::stoul(part, nullptr, 16));
    }
    color = {static_cast<std::uint8_t>(channels[0]), static_cast<std::uint8_t>(channels[1]),
             static_cast<std::uint8_t>(channels[2]), 255};
    return true;
}

/// One hero entry; an empty text when it is well formed, otherwise what is wrong.
std::string ReadHero(const json& entry, HeroData& hero) {
    // The calls to value() below throw on anything but an object. A hero refused further down may
    // be partly filled, so the caller must not use it.
    if (!entry.is_object()) return "not an object";
    const json name = entry.value("name", json());
    if (!name.is_string()) return "no name";
    hero.name = name.get<std::string>();
    const json weapon = entry.value("weapon", json());
    if (!weapon.is_string() || weapon.get<std::string>().empty()) return "weapon must name a weapon of the shooter's order";
    hero.stats.weapon = weapon.get<std::string>();
    // By skin name; an older copy's list goes by the skins' places.
    const json prices = entry.value("skinPrices", json::object());
    if (!prices.is_array() && !prices.is_object()) return "skinPrices must map skin names to prices";
    hero.skinPrices.clear();
    // For a list, items() gives the position as the key, which is not a skin name. An empty name
    // marks such a price as going by place: {"Camo": 500} is kept as "Camo" with 500, while [0,
    // 250] is kept as two nameless prices in order. ResolveSkinPrices relies on that mark and on
    // the order.
    for (const auto& [key, price] : prices.items()) {
        const auto whole = engine::JsonWhole<int>(price);
        if (!whole || *whole < 0) return "every skin price must be a whole number of 0 or more";
        hero.skinPrices.push_back({prices.is_array() ? std::string() : key, *whole});
    }
    // A missing member becomes null and fails the type test, so isLocked, unlockCriteria and
    // primaryUnlockValue are required. The prices above are optional and default to an empty
    // object.
    const json locked = entry.value("isLocked", json());
    if (!locked.is_boolean()) return "isLocked must be true or false";
    hero.unlock.isLocked = locked.get<bool>();
    const json criteria = entry.value("unlockCriteria", json());
    // Compared as long long before the cast, because 4294967296 narrowed to int would typically
    // become 0 and pass as a valid criterion.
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
    // The pattern may be left out and is then "solid"; the two colours below have no default.
    const json pattern = entry.value("pattern", json("solid"));
    static const std::vector<std::string> patterns{"solid", "stripes", "checks", "diagonal", "dots", "camo"};
    if (!pattern.is_string() || std::find(patterns.begin(), patterns.end(), pattern.get<std::string>()) == patterns.end())
        return "pattern must be one of solid, stripes, checks, diagonal, dots, camo";
    skin.pattern = pattern.get<std::string>();
    const json colors = entry.value("colors", json());
    if (!colors.is_array() || colors.size() != 2 || !ReadColor(colors[0], skin.base) || !ReadColor(colors[1], skin.accent))
        return "colors must be two \"#RRGGBB\" texts";
    // Missing and null both leave the skin's price at its default. A skin price below 0 counts as
    // no price when hero prices are checked, which is why the data itself may not give one.
    if (const json price = entry.value("price", json()); !price.is_null()) {
        const auto whole = engine::JsonWhole<int>(price);
        if (!whole || *whole < 0) return "price must be a whole number of 0 or more";
        skin.price = *whole;
    }
    return {};
}

// A pack is a price of at least 1 and an amount of 1 to 100; a bad one keeps the built-in pack.
void ReadStore(const json& block, GameData& data) {
    if (!block.is_object()) {
        engine::Debug::LogError("game data: store must be an object; the built-in packs are sold");
        return;
    }
    for (const auto& [key, value] : block.items()) {
        // Points at the pack to replace, so the rest of the loop is the same for both. An unknown
        // name or a bad pack is logged and skipped, and the other pack is still read.
        StockPack* pack = key == "grenades" ? &data.grenadePack : key == "medkits" ? &data.medkitPack : nullptr;
        if (!pack) {
            engine::Debug::LogError("game data: store." + key + " is not a pack here (known: grenades, medkits)");
            continue;
        }
        // value() throws on anything but an object, hence the test first. Anything else yields no
        // price and no amount and ends in the error below.
        const auto price = value.is_object() ? engine::JsonWhole<int>(value.value("price", json())) : std::nullopt;
        const auto amount = value.is_object() ? engine::JsonWhole<int>(value.value("amount", json())) : std::nullopt;
        // Price and amount are taken together or not at all: a good price beside an amount of 101
        // leaves the built-in pack as it was.
        if (!price || *price < 1 || !amount || *amount < 1 || *amount > 100) {
            engine::Debug::LogError("game data: store." + key +
                                    " needs a whole price of 1 or more and an amount of 1 to 100; the built-in pack is sold");
            continue;
        }
        *pack = StockPack{*price, *amount};
    }
}

}  // namespace

GameData GameData::Load(const std::filesystem::path& assetsDir) {
    // A failed read is not handled here; FromDocument finds it through ok() and returns the
    // built-in data.
    return FromDocument(engine::GameDocument::Read(assetsDir));
}

namespace {

void ReadTutorialHints(const json& hints, std::vector<TutorialHint>& read) {
    // Hints stand on their own, so a bad one is skipped and the others keep their order.
    for (const auto& hint : hints) {
        if (!hint.is_object() || !hint.value("text", json()).is_string() || !hint.value("delay", json()).is_number() ||
            !hint.value("element", json()).is_string()) {
            engine::Debug::LogError("game data: a tutorial hint needs a text, a delay and an element; skipped");
            continue;
        }
        // A negative delay becomes 0: -2 shows as 0, and 1.5 stays 1.5.
        TutorialHint entry{hint["text"].get<std::string>(), std::max(0.0f, hint["delay"].get<float>()),
                           hint["element"].get<std::string>()};
        // The two desktop texts are optional. A value of another type is logged and dropped but
        // does not cost the hint itself; null is treated like an absent member.
        for (auto [key, field] : {std::pair{"desktopText", &entry.desktopText}, {"desktopKeys", &entry.desktopKeys}}) {
            const json value = hint.value(key, json());
            if (value.is_string()) *field = value.get<std::string>();
            else if (!value.is_null())
                engine::Debug::LogError(std::string("game data: a tutorial hint's ") + key + " must be a text; ignored");
        }
        read.push_back(std::move(entry));
    }
}

// One bad day makes the calendar unusable: the kit's own is used.
void ReadDailyRewards(const json& rewards, std::vector<platform::dailyrewards::Reward>& read) {
    for (const auto& reward : rewards) {
        if (!reward.is_object() || !reward.value("unit", json()).is_string() ||
            !reward.value("amount", json()).is_number_integer()) {
            engine::Debug::LogError("game data: a daily reward needs a unit and a whole amount; calendar not used");
            read.clear();
            return;
        }
        // The test above lets through any integer, and this one whether it fits an int: 3000000000
        // is whole but over 2147483647, so it is refused here with its own message.
        const auto amount = engine::JsonWhole<int>(reward["amount"]);
        if (!amount) {
            // The days before this one are already in read, so its size plus 1 is the number of
            // the day at fault.
            engine::Debug::LogError("game data: daily reward of day " + std::to_string(read.size() + 1) + ": amount " +
                                    reward["amount"].dump() + " is beyond " +
                                    std::to_string(std::numeric_limits<int>::max()) + " either way; calendar not used");
            // Emptied so that the days already read do not pass for a shorter calendar.
            read.clear();
            return;
        }
        read.push_back({reward["unit"].get<std::string>(), *amount});
    }
}

// A bad entry makes the whole list unusable: a hero or skin index must mean the same thing in every build.
// The list read, or why it is none: every bad entry ("<entry> <i>: <what is wrong>"), so that a
// designer sees them all at once.
template <class Entry>
std::vector<std::string> ReadEveryEntry(const json& list, const char* entry, std::string (*readOne)(const json&, Entry&),
                                        std::vector<Entry>& read) {
    std::vector<std::string> problems;
    // Goes on after a bad entry and still collects the good ones, so read may be shorter than the
    // list. With entry 1 of three bad, the message says 1, and read[1] holds entry 2. Indexes into
    // read match the document only when no problem is returned.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Entry one;
        if (std::string problem = readOne(list[i], one); !problem.empty())
            problems.push_back(std::string(entry) + " " + std::to_string(i) + ": " + problem);
        else
            read.push_back(one);
    }
    return problems;
}

// Each hero's price of every skin, by the skin's index: its own (by name, or an older copy's by
// place), else the skin's own price.
void ResolveSkinPrices(std::vector<HeroData>& heroes, const std::vector<GunSkinData>& gunSkins) {
    // Takes skins priced 100, 200 and -1 and a hero naming only the second at 50. The prices grow
    // to -1, 50, then to -1, 50, -1, and the last loop makes them 100, 50, -1. Here -1 means no
    // price yet, and one left at the end means that neither hero nor skin gave one.
    for (HeroData& hero : heroes) {
        std::vector<int>& prices = hero.stats.skinPrices;
        prices.clear();
        for (const auto& entry : hero.skinPrices) {
            // Named, not bound: a lambda below captures the name (clang 14 takes no structured binding there).
            const auto& name = entry.first;
            const auto& price = entry.second;
            if (name.empty()) {
                // Nameless prices are appended in turn, so the first belongs to skin 0, the second
                // to skin 1.
                prices.push_back(price);
                continue;
            }
            // When two skins share a name, the first one gets the price.
            const auto skin = std::find_if(gunSkins.begin(), gunSkins.end(),
                                           [&](const GunSkinData& s) { return s.name == name; });
            if (skin == gunSkins.end()) {
                engine::Debug::LogError("game data: hero " + hero.name + ": skinPrices names \"" + name +
                                        "\", which is no gun skin");
                continue;
            }
            const auto index = static_cast<std::size_t>(skin - gunSkins.begin());
            // Named prices come in any order of skins, so the list is stretched just far enough
            // and the gap is filled with -1, for the skin's own price to replace later.
            if (prices.size() <= index) prices.resize(index + 1, -1);
            prices[index] = price;
        }
        // Only ever lengthens. A list by place with more prices than there are skins keeps the
        // extra ones, so a reader has to bound its index by the skin count as well.
        if (prices.size() < gunSkins.size()) prices.resize(gunSkins.size(), -1);
        for (std::size_t s = 0; s < gunSkins.size(); ++s)
            if (prices[s] < 0) prices[s] = gunSkins[s].price;
    }
}

}  // namespace

platform::shooter::ShooterSettings GameData::KitSettings() const {
    // Reads the block from the kept document at each call. Without one the kit's default settings
    // are returned.
    const auto block = document.find("shooter");
    if (block == document.end()) return platform::shooter::ShooterSettings{};
    return platform::shooter::ReadShooterSettings(*block);
}

std::vector<std::string> GameData::WeaponProblems(const platform::shooter::ShooterSettings& kit) const {
    std::vector<std::string> problems;
    for (const HeroData& hero : heroes)
        if (kit.SlotOf(hero.stats.weapon) < 0)
            problems.push_back("hero " + hero.name + ": weapon \"" + hero.stats.weapon + "\" is not in the shooter's weapon order");
    return problems;
}

GameData GameData::FromDocument(const engine::GameDocument& game) {
    // One error is logged for an unreadable document, and none of its content is used.
    if (!game.ok()) {
        engine::Debug::LogError(game.problem + "; using built-in game data");
        return GameData();
    }
    GameData data;
    const json& document = game.document;
    // KitSettings reads the shooter block from this copy, and other content can look up blocks
    // that have no field in GameData.
    data.document = document;
    if (auto it = document.find("culture"); it != document.end() && it->is_string()) data.culture = *it;
    if (auto it = document.find("configuration"); it != document.end() && it->is_object()) data.configuration = *it;
    if (auto levels = document.find("levels"); levels != document.end() && levels->is_object()) {
        if (auto count = levels->find("count"); count != levels->end() && count->is_number_integer()) {
            // Held as long long until the range is checked, so the narrowing to int below cannot
            // change the value.
            const auto value = count->get<long long>();
            // Every level is a button of the grid: a wild count would build thousands of them.
            if (value >= 1 && value <= MAX_LEVELS) data.numberOfLevels = static_cast<int>(value);
            else engine::Debug::LogError("game data: levels.count must be 1 to " + std::to_string(MAX_LEVELS));
        }
    }
    if (auto tutorial = document.find("tutorial"); tutorial != document.end() && tutorial->is_object())
        if (auto hints = tutorial->find("hints"); hints != tutorial->end() && hints->is_array())
            ReadTutorialHints(*hints, data.tutorialHints);
    if (auto rewards = document.find("dailyRewards"); rewards != document.end() && rewards->is_array())
        ReadDailyRewards(*rewards, data.dailyRewards);
    if (auto skins = document.find("gunSkins"); skins != document.end()) {
        std::vector<GunSkinData> read;
        const std::vector<std::string> problems = skins->is_array() ? ReadEveryEntry(*skins, "skin", ReadGunSkin, read)
                                                                    : std::vector<std::string>{"must be a list"};
        // The list replaces the default only when every entry was good. An empty list has no bad
        // entries, so it is accepted and means no skins.
        if (problems.empty()) data.gunSkins = std::move(read);
        for (const std::string& problem : problems)
            engine::Debug::LogError("game data: gunSkins: " + problem + "; no gun skins are offered");
    }
    if (auto heroes = document.find("heroes"); heroes != document.end()) {
        std::vector<HeroData> read;
        const std::vector<std::string> problems = heroes->is_array() && !heroes->empty()
                                                      ? ReadEveryEntry(*heroes, "hero", ReadHero, read)
                                                      : std::vector<std::string>{"must be a list of at least one hero"};
        // Needs data.gunSkins in its final state, and comes before the copy below so that
        // heroEntries and heroes carry the same settled prices.
        ResolveSkinPrices(read, data.gunSkins);
        // Filled even when some entries were refused, so that a content check can go on to examine
        // the good ones. The copy has to be made before read is moved from in the next statement.
        data.heroEntries = read;
        if (problems.empty()) data.heroes = std::move(read);
        for (const std::string& problem : problems)
            engine::Debug::LogError("game data: heroes: " + problem + "; the built-in hero is used");
    }
    if (auto store = document.find("store"); store != document.end()) ReadStore(*store, data);
    if (auto links = document.find("links"); links != document.end() && links->is_object()) {
        if (auto page = links->find("socialPage"); page != links->end() && page->is_string())
            data.socialPageURL = page->get<std::string>();
    }
    return data;
}

}  // namespace content
