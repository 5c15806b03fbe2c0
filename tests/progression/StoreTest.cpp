// The store's earning points: the grenade item's stock before and after a
// watched video, free coins for a video, and neither pays without one.
#include <gtest/gtest.h>

#include "ProgressionFixture.h"
#include "content/GameData.h"
#include "support/LogCapture.h"

using engine::PlayerPrefs;

namespace progression_tests {
namespace {

// Presses the store's buttons and checks the cash, the stored stock and the labels that follow.
// The Store fixture relies on Press, which waits out a video that the press brought up, so
// payments can be checked afterwards. StoreWithoutVideos runs the same screen with videos that
// never load, while StorePacks needs no scene and reads packs directly from JSON.
constexpr const char* STORE = "UIManager/Canvas/StoreMenu/";

class Store : public ProgressionTest {
protected:
    void OpenStore() { Press(std::string(SCREENS) + "MainMenu/StoreButton"); }
    // Reads the text on screen rather than the stored count, so the store must be open.
    std::string Stock() const { return Label(std::string(STORE) + "GrenadeItem/GrenadeCount"); }
};

TEST_F(Store, TheGrenadeItemShowsThreeThenSixAfterAWatchedVideo) {
    OpenStore();
    EXPECT_EQ(Stock(), "You Have : 3");
    Press(std::string(STORE) + "GrenadeItem");
    FinishVideo();
    EXPECT_EQ(Stock(), "You Have : 6") << "three grenades, whatever the video's reward";
    EXPECT_EQ(PlayerPrefs::GetInt("Grenades"), 6);
    EXPECT_EQ(ui->PlayerCash(), 0) << "no cash is involved";
}

TEST_F(Store, FreeCoinsPayTheVideoRewardWithAClick) {
    testing_support::TraceCapture trace;
    ui->SetPlayerCash(250);
    OpenStore();
    // Opening the store is itself a button press; its sounds must not count for the one tested
    // below.
    trace.Clear();
    Press(std::string(STORE) + "FreeCoinsButton");
    bool clicked = false;
    for (const auto& line : trace.OfKind("audio")) clicked = clicked || line["clip"] == "button_click";
    EXPECT_TRUE(clicked);
    FinishVideo();
    EXPECT_EQ(ui->PlayerCash(), 250 + 700) << "the game data's video reward";
}

// Packs for cash: the price comes off the cash only when it covers it, and the
// pack lands in the stock the mission uses.
TEST_F(Store, GrenadeAndMedkitPacksSellForCashOnlyWhenItCoversThePrice) {
    // The prices are tried at their edges: 599 is one short of 600 and changes nothing, while 400
    // is just enough for a medkit and leaves 0. A sale adds to the starting 3, so grenades go to 6
    // and medkits to 4.
    struct Case {
        const char* button;
        int cash;
        int cashAfter;
        const char* key;
        int stockAfter;
        const char* label;
    };
    // The game data's packs: 3 grenades for 600, 1 medkit for 400 (the fixture's data).
    const Case cases[] = {
        {"BuyGrenadesButton", 1000, 400, "Grenades", 6, "$600  You Have : 6"},
        {"BuyGrenadesButton", 599, 599, "Grenades", 3, "$600  You Have : 3"},
        {"BuyMedkitsButton", 400, 0, "Heal", 4, "$400  You Have : 4"},
        {"BuyMedkitsButton", 0, 0, "Heal", 3, "$400  You Have : 3"},
    };
    OpenStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.cash));
        // Wipes the stock of the case before, and the cash with it, so the cash must be set
        // afterwards.
        PlayerPrefs::DeleteAll();
        ui->SetPlayerCash(c.cash);
        Press(std::string(STORE) + c.button);
        EXPECT_EQ(ui->PlayerCash(), c.cashAfter);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, 3), c.stockAfter) << "both stocks start at 3";
        // The label has to follow a refused purchase too: the first case leaves it at 6, and the
        // second must read 3 again.
        EXPECT_EQ(Label(std::string(STORE) + c.button + "/Count"), c.label);
    }
}

TEST(StorePacks, ComeFromTheGameDataAndABadPackKeepsTheBuiltInOne) {
    engine::Debug::SetStderrEnabled(false);
    testing_support::LogCapture log;
    // One document mixes a good pack, a refused one and an unknown one, to show that the good one
    // survives its neighbours.
    const GameData read = GameData::FromDocument(engine::GameDocument{nlohmann::json::parse(
        R"({"store": {"grenades": {"price": 900, "amount": 5}, "medkits": {"price": 0, "amount": 1}, "ammo": {}}})")});
    EXPECT_EQ(read.grenadePack.price, 900);
    EXPECT_EQ(read.grenadePack.amount, 5);
    EXPECT_EQ(read.medkitPack.price, GameData().medkitPack.price) << "a free pack is refused";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "game data: store.medkits needs a whole price of 1 or more"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "game data: store.ammo is not a pack here (known: grenades, medkits)"));
    // 1e12 is a whole number above 1, so only the int limit of 2147483647 can refuse it.
    const GameData wrong =
        GameData::FromDocument(engine::GameDocument{nlohmann::json::parse(R"({"store": {"grenades": {"price": 1e12, "amount": 3}}})")});
    EXPECT_EQ(wrong.grenadePack.price, GameData().grenadePack.price) << "beyond the int range";
}

class StoreWithoutVideos : public Store {
protected:
    // The fixture asks for this while it prepares the game data in SetUp, so the override reaches
    // every simulated network.
    const char* VideoFill() const override { return "never"; }
};

TEST_F(StoreWithoutVideos, NothingIsPaidWithoutAVideo) {
    OpenStore();
    Press(std::string(STORE) + "FreeCoinsButton");
    Press(std::string(STORE) + "GrenadeItem");
    // Longer than the simulated load and viewing times together, so a late payment would still be
    // caught.
    RunSeconds(3);
    EXPECT_EQ(ui->PlayerCash(), 0);
    EXPECT_EQ(Stock(), "You Have : 3");
    // The 3 on the label is the default for a missing key; nothing was written.
    EXPECT_FALSE(PlayerPrefs::HasKey("Grenades"));
}

}  // namespace
}  // namespace progression_tests
