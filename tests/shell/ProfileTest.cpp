// The player profile on the menu controller: defaults of a new profile, the
// debug switch, the unlocked level moving the mission counter, cash labels.
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "shell/UIManager.h"
#include "support/EngineFixture.h"

using engine::PlayerPrefs;
using shell::CurrencyCulture;
using shell::FormatCurrency;
using shell::UIManager;

namespace {

// Each test gets its own UIManager on a fresh engine; ui borrows the component, which belongs to
// its game object.
class ProfileOnMenuController : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ui = &Make("UIManager").AddComponent<UIManager>();
    }
    UIManager* ui = nullptr;
};

TEST_F(ProfileOnMenuController, ANewProfileReadsTheDefaults) {
    EXPECT_EQ(ui->PlayerCash(), 0);
    EXPECT_EQ(ui->UnlockedLevelNumber(), 1);
    EXPECT_EQ(ui->CurrentSelectedHero(), 0);
    // An unset skin reads as -1, while an unset hero reads as 0, so the two defaults are not
    // interchangeable.
    EXPECT_EQ(ui->CurrentSelectedHeroSkin(), -1);
    EXPECT_EQ(ui->CurrentSelectedLevel(), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("_cash")) << "reading writes nothing";
}

TEST_F(ProfileOnMenuController, EveryReadGoesToTheStore) {
    // The keys are written behind the controller's back, so a value it had cached would fail the
    // reads below.
    PlayerPrefs::SetInt("_cash", 75);
    PlayerPrefs::SetInt("_selectedUserHero", 2);
    PlayerPrefs::SetInt("_selectedUserHeroSkin", 4);
    EXPECT_EQ(ui->PlayerCash(), 75);
    EXPECT_EQ(ui->CurrentSelectedHero(), 2);
    EXPECT_EQ(ui->CurrentSelectedHeroSkin(), 4);
    ui->SetCurrentSelectedHero(7);
    EXPECT_EQ(PlayerPrefs::GetInt("_selectedUserHero"), 7);
}

TEST_F(ProfileOnMenuController, WritingTheUnlockedLevelMovesTheMissionCounterWhateverDebugSays) {
    ui->debug = true;
    ui->numberOfLevels = 40;
    EXPECT_EQ(ui->UnlockedLevelNumber(), 40) << "debug opens every level";
    // Debug changes only what the getter returns: the write still stores 5 under both keys, and
    // the 5 shows once debug is off.
    ui->SetUnlockedLevelNumber(5);
    EXPECT_EQ(PlayerPrefs::GetInt("_lvlUnlocked"), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("_Mission"), 5);
    EXPECT_EQ(ui->UnlockedLevelNumber(), 40);
    ui->debug = false;
    EXPECT_EQ(ui->UnlockedLevelNumber(), 5);
}

TEST_F(ProfileOnMenuController, CashIsStoredThenShownOnEveryLabelInTheCulturesFormat) {
    ui->SetPlayerCash(1250);  // no labels at all: stored, nothing else
    EXPECT_EQ(PlayerPrefs::GetInt("_cash"), 1250);

    auto& first = Make("Cash1").AddComponent<engine::Text>();
    auto& second = Make("Cash2").AddComponent<engine::Text>();
    ui->playerCashText = {&first, &second};
    ui->SetPlayerCash(-1250);
    EXPECT_EQ(PlayerPrefs::GetInt("_cash"), -1250);
    EXPECT_EQ(first.text, "-$1,250");
    EXPECT_EQ(second.text, "-$1,250");

    // playerCashText still lists the destroyed label, so SetPlayerCash has to notice that itself
    // and go on to the live ones.
    engine::Destroy(second.gameObject());  // a label gone with its screen is skipped
    ui->SetPlayerCash(3);
    EXPECT_EQ(first.text, "$3");
}

TEST(CurrencyFormat, WholeUnitsGroupedInTheCulturesWay) {
    struct Case {
        const char* culture;
        long long value;
        const char* text;
    };
    // The lowest long long is written as a subtraction because its digits alone do not fit the
    // type. Its positive counterpart does not fit either, so a formatter that simply negates the
    // value would overflow. German groups with dots and puts a no-break space and the euro sign
    // last; Japanese uses the full-width yen sign.
    const Case cases[] = {
        {"en-US", 0, "$0"},
        {"en-US", 999, "$999"},
        {"en-US", 1250, "$1,250"},
        {"en-US", 1234567, "$1,234,567"},
        {"en-US", -1250, "-$1,250"},
        {"en-US", -9223372036854775807LL - 1, "-$9,223,372,036,854,775,808"},
        {"en-GB", 1250, "\u00a31,250"},
        {"de-DE", 1250, "1.250\u00a0\u20ac"},
        {"ja-JP", 1250, "\uffe51,250"},
    };
    for (const Case& c : cases) {
        CurrencyCulture culture;
        ASSERT_TRUE(CurrencyCulture::FromName(c.culture, culture)) << c.culture;
        EXPECT_EQ(FormatCurrency(c.value, culture), c.text) << c.culture << " " << c.value;
    }
    // A failed lookup must leave the passed object as constructed, so a caller that ignores the
    // result still formats as en-US.
    CurrencyCulture unknown;
    EXPECT_FALSE(CurrencyCulture::FromName("xx-XX", unknown));
    EXPECT_EQ(unknown.name, "en-US") << "an unknown culture leaves the default";
}

}  // namespace
