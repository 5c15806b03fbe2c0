// The daily-reward payout: what each unit pays, the forced save, and that
// the payout listens to the kit only while it is active.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "platform/dailyrewards/DailyRewards.h"
#include "progression/IntegrationDailyRewards.h"
#include "shell/UIManager.h"
#include "support/EngineFixture.h"

using shell::UIManager;
using progression::IntegrationDailyRewards;

namespace {

using namespace std::chrono_literals;
using engine::PlayerPrefs;
using platform::dailyrewards::DailyRewards;

// Makes real claims through the rewards kit and checks what the payout component does with each
// prize. SetUp builds the UI manager, the kit and the payout, and ties the kit's clock to the
// fixture's `now`, so a test moves time by changing that field. ClaimFresh forgets earlier claims
// first, which lets a test claim again without moving the clock. Results are read back as cash, as
// the stored grenade count and as the number of callbacks joined to the kit.
class DailyRewardPayout : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ui = &Make("UIManager").AddComponent<UIManager>();
        kit = &Make("DailyRewards").AddComponent<DailyRewards>();
        kit->SetClock([this] { return now; });
        payout = &Make("IntegrationDailyRewards").AddComponent<IntegrationDailyRewards>();
    }
    /// A fresh calendar of one day paying that reward, claimed once.
    void ClaimFresh(const std::string& unit, int amount) {
        PlayerPrefs::DeleteKey(DailyRewards::DAY_KEY);
        PlayerPrefs::DeleteKey(DailyRewards::LAST_CLAIM_KEY);
        kit->settings.rewards = {{unit, amount}};
        // A failed ASSERT leaves only this helper; the calling test still runs its own
        // expectations.
        ASSERT_TRUE(kit->Claim());
    }

    // A fixed midnight UTC, so no result depends on the day the tests run.
    std::chrono::system_clock::time_point now{std::chrono::sys_days{std::chrono::year{2024} / 6 / 1}};
    UIManager* ui = nullptr;
    DailyRewards* kit = nullptr;
    IntegrationDailyRewards* payout = nullptr;
};

TEST_F(DailyRewardPayout, CoinsPayCashGrenadesPayGrenadesAnyOtherUnitNothingAndEachForcesASave) {
    struct Case {
        std::string unit;
        int amount;
        int cashBefore;
        std::optional<int> grenadesBefore;  // none: a fresh profile
        int cashAfter;
        int grenadesAfter;
    };
    // Units match exactly: "coins" and "Grenades " with its trailing space pay nothing, and
    // neither does a negative amount. A fresh profile counts as 3 grenades, so a prize of 2 gives
    // 5.
    const std::vector<Case> cases = {
        {"Coins", 100, 250, std::nullopt, 350, 3},
        {"coins", 100, 250, std::nullopt, 250, 3},
        {"Grenades", 2, 0, std::nullopt, 0, 5},
        {"Grenades", 4, 10, 1, 10, 5},
        {"Medkits", 5, 10, 1, 10, 1},
        {"Grenades ", 2, 10, 1, 10, 1},
        {"Coins", -100, 250, std::nullopt, 250, 3},
        {"Grenades", -2, 0, 4, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("unit '" + c.unit + "'");
        ui->SetPlayerCash(c.cashBefore);
        // The key is set or removed for each case, or the stock left by the case before would
        // carry over.
        if (c.grenadesBefore) PlayerPrefs::SetInt("Grenades", *c.grenadesBefore);
        else PlayerPrefs::DeleteKey("Grenades");
        ClaimFresh(c.unit, c.amount);
        EXPECT_EQ(ui->PlayerCash(), c.cashAfter);
        EXPECT_EQ(PlayerPrefs::GetInt("Grenades", 3), c.grenadesAfter);
        // Holds for units that pay nothing too: the writes made above are saved by the claim.
        EXPECT_FALSE(PlayerPrefs::Attached()->IsDirty()) << "the payout writes the store to disk at once";
    }
}

TEST_F(DailyRewardPayout, PaysOnlyWhileActiveAndLogsEachSwitch) {
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Message, "Enable"));
    EXPECT_EQ(kit->onClaimPrize.Count(), 1u);

    payout->gameObject().SetActive(false);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Message, "Disable"));
    EXPECT_EQ(kit->onClaimPrize.Count(), 0u);
    ui->SetPlayerCash(40);
    ClaimFresh("Coins", 100);
    EXPECT_EQ(ui->PlayerCash(), 40) << "a claim while inactive is not paid";

    // Without this, the "Enable" logged during SetUp would satisfy the next check.
    log_.Clear();
    payout->gameObject().SetActive(true);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Message, "Enable"));
    EXPECT_EQ(kit->onClaimPrize.Count(), 1u) << "joined once, not twice";
    // A day on, the one-day calendar pays its only reward again: 40 + 100 = 140.
    now += 24h;
    ASSERT_TRUE(kit->Claim());
    EXPECT_EQ(ui->PlayerCash(), 140);

    engine::Destroy(payout->gameObject());
    EXPECT_EQ(kit->onClaimPrize.Count(), 0u) << "destruction leaves the kit's callbacks too";
}

// The profile owns the cash, so a claim pays even with no menu controller to show it.
TEST_F(DailyRewardPayout, CoinsWithoutAMenuControllerArePaidAndSaved) {
    // From here `ui` points to a destroyed object, so the cash is read from its stored key.
    engine::Destroy(ui->gameObject());
    ClaimFresh("Coins", 100);
    EXPECT_EQ(PlayerPrefs::GetInt("_cash"), 100);
    EXPECT_FALSE(PlayerPrefs::Attached()->IsDirty());
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
