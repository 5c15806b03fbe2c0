// The profile's own operations: every change saturates at the int range,
// cash and stock never read or go below zero, a spend needs the cash, and
// labels hear cash.
#include <gtest/gtest.h>

#include <climits>

#include "data/Profile.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/EngineFixture.h"

using engine::PlayerPrefs;
using data::Profile;

namespace {

// Checks the static Profile functions against the PlayerPrefs values behind them. The tests plant
// raw values under the stored keys, including ones normal play would not leave there, call an
// operation, then look at the result through the getters or in the store itself. Two tests also
// listen to CashChanged to see which balances are announced.
class ProfileOperations : public testing_support::EngineTest {};

TEST_F(ProfileOperations, AdditionsStayInsideTheIntRangeWhateverIsStored) {
    struct Case {
        const char* key;
        int stored;
        void (*add)(int);
        int amount;
        int expected;
    };
    // A negative stored value counts as 0 before the amount is added: -5000 + 100 gives 100, not
    // -4900. The sum is then held between 0 and INT_MAX, so INT_MIN with -1 ends at 0.
    const Case cases[] = {
        {"_cash", INT_MAX, Profile::AddCash, 150, INT_MAX},
        {"_cash", INT_MIN, Profile::AddCash, -1, 0},
        {"_cash", 100, Profile::AddCash, 50, 150},
        {"_cash", -5000, Profile::AddCash, 100, 100},
        {"Grenades", INT_MAX, Profile::AddGrenades, 1, INT_MAX},
        {"Grenades", -5, Profile::AddGrenades, 2, 2},
        {"Heal", INT_MAX - 1, Profile::AddMedkits, 3, INT_MAX},
    };
    for (const Case& c : cases) {
        PlayerPrefs::SetInt(c.key, c.stored);
        c.add(c.amount);
        // Reads the store directly, so the limit must be in the written value and not just applied
        // by a getter.
        EXPECT_EQ(PlayerPrefs::GetInt(c.key), c.expected) << c.key << " " << c.stored << " + " << c.amount;
    }
}

// A hand-edited store may hold a balance or a count below 0: it is no debt.
TEST_F(ProfileOperations, ABalanceOrCountStoredBelowZeroReadsAsNone) {
    struct Case {
        const char* key;
        int (*read)();
    };
    const Case cases[] = {{"_cash", Profile::Cash}, {"Grenades", Profile::Grenades}, {"Heal", Profile::Medkits}};
    for (const Case& c : cases) {
        for (const int stored : {-1, -5000, INT_MIN}) {
            PlayerPrefs::SetInt(c.key, stored);
            EXPECT_EQ(c.read(), 0) << c.key << " stored as " << stored;
        }
    }
    PlayerPrefs::SetInt("_cash", -5000);
    std::vector<int> heard;
    auto connection = Profile::CashChanged().Connect([&](int cash) { heard.push_back(cash); });
    Profile::AddCash(250);
    // One call announces one value, the new balance: 250 and not -4750.
    EXPECT_EQ(heard, (std::vector<int>{250})) << "the labels show the reward over none";
}

TEST_F(ProfileOperations, TheMissionCounterStopsAtTheLargestInt) {
    // With nothing stored the counter starts at 1, not 0.
    EXPECT_EQ(Profile::Mission(), 1);
    Profile::NextMission();
    EXPECT_EQ(Profile::Mission(), 2);
    PlayerPrefs::SetInt("_Mission", INT_MAX);
    Profile::NextMission();
    EXPECT_EQ(Profile::Mission(), INT_MAX);
    // Going from INT_MAX down to 7 shows that this is a plain write, not a maximum of old and new.
    Profile::SetUnlockedLevel(7);
    EXPECT_EQ(Profile::UnlockedLevel(), 7);
    EXPECT_EQ(Profile::Mission(), 7) << "writing the unlocked level sets the counter";
}

TEST_F(ProfileOperations, StockIsTakenOnlyWhileThereIsSome) {
    EXPECT_EQ(Profile::Grenades(), 3) << "a new profile's default";
    PlayerPrefs::SetInt("Grenades", 1);
    EXPECT_TRUE(Profile::UseGrenade());
    EXPECT_FALSE(Profile::UseGrenade());
    // The refused second use must not take the count to -1.
    EXPECT_EQ(PlayerPrefs::GetInt("Grenades"), 0);
    PlayerPrefs::SetInt("Heal", -3);
    EXPECT_FALSE(Profile::UseMedkit());
    // The getter would show 0 here, so only the raw value can tell that nothing was written.
    EXPECT_EQ(PlayerPrefs::GetInt("Heal"), -3) << "a refused use changes nothing";
}

TEST_F(ProfileOperations, ASpendNeedsTheWholePriceAndLabelsHearEveryChange) {
    std::vector<int> heard;
    auto connection = Profile::CashChanged().Connect([&](int cash) { heard.push_back(cash); });
    Profile::SetCash(4999);
    EXPECT_FALSE(Profile::SpendCash(5000));
    EXPECT_EQ(Profile::Cash(), 4999);
    // Brings the balance to exactly 5000; a price equal to the balance is affordable.
    Profile::AddCash(1);
    EXPECT_TRUE(Profile::SpendCash(5000));
    EXPECT_EQ(Profile::Cash(), 0);
    // Subtracting -10 would add cash, so the call must be refused.
    EXPECT_FALSE(Profile::SpendCash(-10)) << "a negative price is no spend";
    // Only the three successful changes are heard; both refused spends stay silent.
    EXPECT_EQ(heard, (std::vector<int>{4999, 5000, 0}));
}

}  // namespace
