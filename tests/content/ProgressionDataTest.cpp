// The heroes and gun skins of the game data: what ships, what a malformed
// entry does to the list, and the skin pictures made from it.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "content/GameData.h"
#include "content/GunSkinTextures.h"
#include "support/EngineFixture.h"

using progression::HeroUnlockCriteria;
using content::GameData;
using content::GunSkinData;
using content::HeroData;

namespace {

// Feeds game.json documents to GameData::Load and checks both the data that comes out and the
// errors logged on the way. Some tests load the shipped assets, while the others write a small
// document into a temporary folder, usually through LoadWith, with one part made wrong. The log
// gathers errors over a whole test, so it is cleared before a load whose errors are counted. The
// last test carries the loaded skins on into textures and compares those.
class ProgressionData : public testing_support::EngineTest {
protected:
    // Each call overwrites the same game.json, so a test can load many variants in turn. The
    // stream is a temporary that closes at the end of its statement; the file is therefore
    // complete before Load opens it.
    GameData LoadWith(const std::string& member, const nlohmann::json& value) {
        nlohmann::json document = {{"levels", {{"count", 10}}}};
        document[member] = value;
        std::ofstream(folder.Path() / "game.json") << document.dump();
        return GameData::Load(folder.Path());
    }
    // A valid entry built anew on each call. Tests spoil one member of it, so an error can only
    // come from that member.
    static nlohmann::json Hero() {
        return {{"name", "Ranger"}, {"weapon", "AssaultRifle"},
                {"isLocked", false}, {"unlockCriteria", 0}, {"primaryUnlockValue", 0}, {"skinPrices", {100, 200}}};
    }
    testing_support::TempDir folder;
};

TEST_F(ProgressionData, TheShippedHeroesCoverEveryRuleAndPriceEverySkin) {
    const GameData data = GameData::Load(OUTPOST_SOURCE_DIR "/assets");
    EXPECT_TRUE(Errors().empty());
    ASSERT_FALSE(data.gunSkins.empty());
    int open = 0;
    std::set<HeroUnlockCriteria> rules;
    for (const HeroData& hero : data.heroes) {
        SCOPED_TRACE(hero.name);
        // More prices than skins are accepted, fewer are not.
        EXPECT_GE(hero.stats.skinPrices.size(), data.gunSkins.size());
        // The rule of an open hero is ignored, so the expected set below has to be covered by
        // locked heroes alone.
        if (!hero.unlock.isLocked) ++open;
        else rules.insert(hero.unlock.unlockCriteria);
    }
    EXPECT_EQ(open, 2);
    EXPECT_EQ(rules, (std::set<HeroUnlockCriteria>{HeroUnlockCriteria::VirtualCurrency, HeroUnlockCriteria::Both,
                                                    HeroUnlockCriteria::LevelBased}));
    EXPECT_EQ(data.WeaponProblems(data.KitSettings()), std::vector<std::string>{});
    for (const HeroData& hero : data.heroes)
        for (int price : hero.stats.skinPrices) EXPECT_GE(price, 0) << hero.name;
}

// A hero lists the skins it prices by name; the others cost what the skin itself asks, and a
// name that is no skin is an error naming it.
TEST_F(ProgressionData, SkinPricesGoBySkinNameWithTheSkinsOwnPriceForTheRest) {
    const auto skin = [](const char* name, nlohmann::json price) {
        nlohmann::json entry = {{"name", name}, {"pattern", "solid"}, {"colors", {"#000000", "#FFFFFF"}}};
        // A null price leaves the member out altogether, which is how "Gold" comes to have no
        // price of its own.
        if (!price.is_null()) entry["price"] = price;
        return entry;
    };
    nlohmann::json document = {{"gunSkins", {skin("Desert", 700), skin("Arctic", 900), skin("Gold", nullptr)}}};
    nlohmann::json hero = Hero();
    // The result follows the order of gunSkins, not of this object: Desert takes 100 over its own
    // 700, Arctic falls back to 900, and Gold gets 5000. The misspelt name costs an error but not
    // the hero.
    hero["skinPrices"] = {{"Gold", 5000}, {"Desert", 100}, {"Desrt", 1}};
    document["heroes"] = {hero};
    std::ofstream(folder.Path() / "game.json") << document.dump();
    const GameData data = GameData::Load(folder.Path());
    ASSERT_EQ(data.heroes.size(), 1u);
    EXPECT_EQ(data.heroes[0].stats.skinPrices, (std::vector<int>{100, 900, 5000}));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("\"Desrt\""), std::string::npos) << Errors()[0];
}

TEST_F(ProgressionData, AMalformedHeroLeavesTheBuiltInHeroWithAnErrorNamingIt) {
    struct Case {
        const char* member;
        nlohmann::json value;
        const char* named;
    };
    const std::vector<Case> cases = {
        {"weapon", 7, "weapon"},
        {"weapon", "", "weapon"},
        {"skinPrices", nlohmann::json::array({100, -5}), "skin price"},
        {"skinPrices", {{"Desert", -5}}, "skin price"},
        {"skinPrices", "cheap", "skinPrices"},
        {"unlockCriteria", 7, "unlockCriteria"},
        {"primaryUnlockValue", 5000000000LL, "primaryUnlockValue"},
        {"isLocked", 1, "isLocked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " = " + c.value.dump());
        log_.Clear();
        nlohmann::json bad = Hero();
        bad[c.member] = c.value;
        // The spoilt entry stands second and heroes are counted from 0, hence "hero 1" in the
        // message.
        const GameData data = LoadWith("heroes", nlohmann::json::array({Hero(), bad}));
        ASSERT_EQ(data.heroes.size(), 1u);
        EXPECT_FALSE(data.heroes[0].unlock.isLocked);
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find("hero 1"), std::string::npos) << Errors()[0];
        EXPECT_NE(Errors()[0].find(c.named), std::string::npos) << Errors()[0];
    }
    log_.Clear();
    // An empty array counts as an error too, and the built-in hero stands in for it.
    EXPECT_EQ(LoadWith("heroes", nlohmann::json::array()).heroes.size(), 1u);
    EXPECT_EQ(Errors().size(), 1u) << "an empty list is no list of heroes";
    log_.Clear();
    const GameData good = LoadWith("heroes", nlohmann::json::array({Hero(), Hero()}));
    EXPECT_EQ(good.heroes.size(), 2u);
    EXPECT_EQ(good.heroes[1].stats.skinPrices, (std::vector<int>{100, 200}));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ProgressionData, SkinsNeedANamePatternAndTwoColours) {
    nlohmann::json good = nlohmann::json::object();
    good["name"] = "Desert";
    good["pattern"] = "stripes";
    good["colors"] = nlohmann::json::array({"#C8A860", "#8a6d3b"});
    const GameData data = LoadWith("gunSkins", nlohmann::json::array({good}));
    ASSERT_EQ(data.gunSkins.size(), 1u);
    // Each pair of hex digits is one channel and alpha is always 255; the second colour is written
    // in small letters to show that both cases are read.
    EXPECT_EQ(data.gunSkins[0].base, (engine::Color32{0xC8, 0xA8, 0x60, 255}));
    EXPECT_EQ(data.gunSkins[0].accent, (engine::Color32{0x8A, 0x6D, 0x3B, 255}));
    // In turn: one colour instead of two, five digits instead of six, and a letter that is no hex
    // digit.
    for (const nlohmann::json& colors : {nlohmann::json::array({"#C8A860"}), nlohmann::json::array({"#C8A86", "#000000"}),
                                         nlohmann::json::array({"#GGA860", "#000000"})}) {
        log_.Clear();
        nlohmann::json bad = good;
        bad["colors"] = colors;
        // A single bad skin empties the whole list, the good one before it included.
        EXPECT_TRUE(LoadWith("gunSkins", nlohmann::json::array({good, bad})).gunSkins.empty());
        EXPECT_EQ(Errors().size(), 1u);
    }
    log_.Clear();
    nlohmann::json odd = good;
    odd["pattern"] = "zebra";
    EXPECT_TRUE(LoadWith("gunSkins", nlohmann::json::array({odd})).gunSkins.empty());
    EXPECT_EQ(Errors().size(), 1u);
}

// The calendar is paid as it is read: an amount cut to fit an int would pay another one.
TEST_F(ProgressionData, ADailyRewardBeyondTheWholeNumbersTheGameCountsLeavesTheKitsCalendar) {
    const auto day = [](const nlohmann::json& amount) { return nlohmann::json{{"unit", "Coins"}, {"amount", amount}}; };
    // Cut to 32 bits these would pass for ordinary amounts: 4294967396 is 2^32 + 100 and would
    // become 100, and 18446744073709551516 is 2^64 - 100 and would become -100.
    for (const nlohmann::json& amount : {nlohmann::json(5000000000LL), nlohmann::json(4294967396LL),
                                         nlohmann::json(-2147483649LL), nlohmann::json(18446744073709551516ULL)}) {
        SCOPED_TRACE(amount.dump());
        log_.Clear();
        EXPECT_TRUE(LoadWith("dailyRewards", nlohmann::json::array({day(100), day(amount)})).dailyRewards.empty());
        ASSERT_EQ(Errors().size(), 1u);
        // Days are counted from 1 in this message, so the second entry is day 2.
        EXPECT_NE(Errors()[0].find("daily reward of day 2: amount " + amount.dump()), std::string::npos) << Errors()[0];
    }
    log_.Clear();
    // The largest int is still taken, one step inside the range refused above.
    const GameData edge = LoadWith("dailyRewards", nlohmann::json::array({day(2147483647), day(-5)}));
    ASSERT_EQ(edge.dailyRewards.size(), 2u);
    EXPECT_EQ(edge.dailyRewards[0].amount, 2147483647);
    EXPECT_EQ(edge.dailyRewards[1].amount, -5) << "the payout turns a negative day down itself";
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ProgressionData, EachShippedSkinIsADifferentSmallPicture) {
    const GameData data = GameData::Load(OUTPOST_SOURCE_DIR "/assets");
    std::vector<std::shared_ptr<engine::Texture2D>> made;
    for (const GunSkinData& skin : data.gunSkins) {
        made.push_back(content::MakeGunSkinTexture(skin));
        EXPECT_EQ(made.back()->Width(), content::SKIN_TEXTURE_SIZE);
        EXPECT_EQ(made.back()->Name(), skin.name);
        // Compares contents, not pointers: the second call builds a texture of its own.
        EXPECT_TRUE(*made.back() == *content::MakeGunSkinTexture(skin)) << "the same picture every build";
    }
    // Starting b after a compares each pair once and never a picture with itself.
    for (std::size_t a = 0; a < made.size(); ++a)
        for (std::size_t b = a + 1; b < made.size(); ++b) EXPECT_FALSE(*made[a] == *made[b]) << a << " " << b;
}

}  // namespace
