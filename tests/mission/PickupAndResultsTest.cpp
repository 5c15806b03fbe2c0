// The timed grenade pickup and the results panel's score, count-up and payout.
#include <gtest/gtest.h>

#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/physics/BoxCollider.h"
#include "mission/GamePlayController.h"
#include "mission/LevelsStats.h"
#include "mission/PickupTrigger.h"
#include "platform/minimap/Minimap.h"
#include "platform/minimap/MinimapItem.h"
#include "shell/UIManager.h"
#include "support/EngineFixture.h"

using engine::PlayerPrefs;
using shell::UIManager;
using mission::GamePlayController;
using mission::LevelsStats;
using mission::PickupTrigger;

namespace {

// These tests drive a timed grenade pickup and a results panel frame by frame, then read back
// label texts, stored values and cash. The fixture here builds the small scene a pickup needs: a
// minimap, a controller that holds the grenade icon, a timer label and the pickup object itself.
// The second fixture makes a cash holder, a controller with the kill count and, on request, a
// hidden panel that works out its result when it is shown. Both lean on RunSeconds and the time
// scale: the countdown stops at scale 0, the count-up does not.
class Pickup : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The minimap exists before the pickup's MinimapItem is added, as the first test expects
        // the marker to be there when set-up ends.
        map = &platform::minimap::Minimap::Create();
        auto& controllerObject = Make("GamePlayController");
        controller = &controllerObject.AddComponent<GamePlayController>();
        icon = &Make("GrenadeIcon");
        controller->grenadeIcon = icon;
        label = &Make("GrenadeTimer").AddComponent<engine::Text>();
        auto& pickupObject = Make("GrenadePickup");
        // The collider and the minimap item go on before PickupTrigger, so both are already on the
        // object when the trigger joins it.
        pickupObject.AddComponent<engine::BoxCollider>().isTrigger = true;
        pickupObject.AddComponent<platform::minimap::MinimapItem>();
        pickup = &pickupObject.AddComponent<PickupTrigger>();
        pickupRef = &pickupObject;
    }
    platform::minimap::Minimap* map = nullptr;
    GamePlayController* controller = nullptr;
    engine::GameObject* icon = nullptr;
    engine::Text* label = nullptr;
    PickupTrigger* pickup = nullptr;
    // A Ref turns false once its object is destroyed, which the raw pickup pointer cannot show.
    // Tests ask this one whether the pickup is gone and must not touch `pickup` after that.
    engine::Ref<engine::GameObject> pickupRef;
};

TEST_F(Pickup, TheCountdownShowsAtOnceAndThePickupGoesAfterTwentyNineSeconds) {
    ASSERT_TRUE(map->HasMarker(*pickupRef));
    pickup->StartTimer(label);
    EXPECT_EQ(label->text, "00:00:29");
    // The extra frame carries the clock just past the 28th second, so the label has surely ticked:
    // 29 - 28 leaves 1. The next full second then ends just past 29.
    RunSeconds(28.0 + FRAME_TIME);
    EXPECT_EQ(label->text, "00:00:01");
    ASSERT_TRUE(pickupRef);
    EXPECT_TRUE(icon->activeSelf());
    RunSeconds(1.0);
    EXPECT_FALSE(pickupRef) << "gone at 29 s";
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_TRUE(map->Markers().empty());
}

TEST_F(Pickup, PausingHoldsTheCountdown) {
    pickup->StartTimer(label);
    engine::Time::SetTimeScale(0);
    // Forty seconds is well past the 29 the pickup lasts, so a countdown that ignored the time
    // scale would have removed it by now.
    RunSeconds(40);
    EXPECT_TRUE(pickupRef);
    EXPECT_EQ(label->text, "00:00:29");
}

TEST_F(Pickup, WalkingIntoItAddsAGrenadeAndEndsTheCountdown) {
    pickup->StartTimer(label);
    RunSeconds(10);
    auto& body = Make("Body").AddComponent<engine::BoxCollider>();
    // The trigger is called directly, so the test does not depend on the physics step finding an
    // overlap.
    pickup->OnTriggerEnter(body);
    // Without a stored value GetInt would answer 3, so 4 shows that the pickup wrote the count,
    // starting from the default stock of 3.
    EXPECT_EQ(PlayerPrefs::GetInt("Grenades", 3), 4);
    EXPECT_FALSE(pickupRef);
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_FALSE(map->HasMarker(body.gameObject()));
    // The text is copied because the label lives on after the pickup. Five more seconds would
    // change it if the countdown were still running.
    const std::string shown = label->text;
    RunSeconds(5);
    EXPECT_EQ(label->text, shown) << "the countdown stopped with the pickup";
}

TEST(PickupTime, DurationsAsHoursMinutesSeconds) {
    EXPECT_EQ(PickupTrigger::ConvertSecondsToTimeString(29), "00:00:29");
    // 3725 is 1 x 3600 + 2 x 60 + 5, so each field is padded to two digits.
    EXPECT_EQ(PickupTrigger::ConvertSecondsToTimeString(3725), "01:02:05");
    EXPECT_EQ(PickupTrigger::ConvertSecondsToTimeString(0), "00:00:00");
    // 360000 / 3600 is 100: hours neither wrap at 24 nor get cut to two digits.
    EXPECT_EQ(PickupTrigger::ConvertSecondsToTimeString(360000), "100:00:00");
}

class Results : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ui = &Make("UIManager").AddComponent<UIManager>();
        controller = &Make("GamePlayController").AddComponent<GamePlayController>();
    }
    // Builds a panel that is still hidden, so a test can set the kill count first and choose the
    // moment of showing. `won` picks both the object's name and the kind of result. The reference
    // is good only until the engine is torn down.
    LevelsStats& Panel(bool won) {
        auto& panel = Make(won ? "Clear" : "Failed");
        // Hidden before the component is added: shown any earlier, the panel would work out its
        // result without its labels.
        panel.SetActive(false);
        auto& stats = panel.AddComponent<LevelsStats>();
        stats.isLevelComplete = won;
        auto label = [&](const char* name) { return &Make(name, &panel).AddComponent<engine::Text>(); };
        stats.enemyKillPoints = label("KillPoints");
        stats.enemyKillBonus = label("KillBonus");
        stats.levelClearScore = label("ClearScore");
        // A marker text. Only a won level writes this line, so a lost one must leave these words
        // as they are.
        stats.levelClearScore->text = "as the scene set it";
        stats.totalScore = label("Total");
        return stats;
    }
    UIManager* ui = nullptr;
    GamePlayController* controller = nullptr;
};

TEST_F(Results, TheScoreOfEachKindOfResult) {
    struct Case {
        bool won;
        int kills;
        int total;
        const char* clearLine;
    };
    // A kill is worth 100 + 20 and a win adds 300: 5 x 120 + 300 = 900, 0 + 300 = 300, and a loss
    // with 3 kills gives 3 x 120 = 360 without the bonus.
    for (const Case& c : {Case{true, 5, 900, "Mission Complete Bonus : 300"}, Case{true, 0, 300, "Mission Complete Bonus : 300"},
                          Case{false, 3, 360, "as the scene set it"}}) {
        // Each case gets a fresh engine within the one test. The pointers in the fixture are set
        // again by SetUp, so nothing from the case before may be kept across these two lines.
        TearDown();
        SetUp();
        engine::PlayerPrefs::DeleteAll();  // the fixture's data folder outlives each engine
        controller->killedEnemy = c.kills;
        LevelsStats& stats = Panel(c.won);
        engine::Time::SetTimeScale(0);  // the result screens stop the game
        stats.gameObject().SetActive(true);
        EXPECT_EQ(ui->PlayerCash(), c.total) << "paid at once";
        EXPECT_EQ(stats.enemyKillPoints->text, "Enemy Kill Score : " + std::to_string(c.kills) + " x 100");
        EXPECT_EQ(stats.enemyKillBonus->text, "Enemy Killed Bonus : " + std::to_string(20 * c.kills));
        EXPECT_EQ(stats.levelClearScore->text, c.clearLine);
        RunSeconds(1.0);
        if (c.total > 0) {
            EXPECT_NE(stats.totalScore->text, "total : " + std::to_string(c.total)) << "still counting at 1 s";
        }
        // Together with the second above this makes 2.1 s, just past the end of the 2 s count.
        RunSeconds(1.1);
        EXPECT_EQ(stats.totalScore->text, "total : " + std::to_string(c.total)) << "counted up in 2 s of real time";
        // The cash is read again after the count-up to show that its end does not pay a second
        // time.
        EXPECT_EQ(ui->PlayerCash(), c.total);
    }
}

// Everything on the panel that is told the count-up's figures, as the total's label is.
class CountUpListener : public engine::Behaviour {
public:
    // The table ties the message name to the method. It is built on the first call and shared by
    // all listeners.
    const engine::MessageTable* Messages() const override {
        static const auto table = engine::MessageTableFor<CountUpListener>().Call("UpdateValue", &CountUpListener::UpdateValue);
        return &table;
    }
    void UpdateValue(int value) { values.push_back(value); }
    std::vector<int> values;
};

// Hidden in the middle of its count-up and shown again with another result, the panel counts
// the new total only: the earlier count-up, held while the panel was hidden, does not go on
// beside it telling the panel the old, larger figures.
TEST_F(Results, AShowingStopsTheCountUpOfTheShowingBefore) {
    LevelsStats& stats = Panel(true);
    auto& listener = stats.gameObject().AddComponent<CountUpListener>();
    controller->killedEnemy = 2;  // 540
    stats.gameObject().SetActive(true);
    RunSeconds(1.0);
    // Proves that the listener does hear the count-up; otherwise the checks after the second
    // showing would mean little.
    ASSERT_FALSE(listener.values.empty());
    stats.gameObject().SetActive(false);
    // Drops the figures of the first showing, so what follows was told during or after the second.
    listener.values.clear();
    controller->killedEnemy = 1;  // 420
    stats.gameObject().SetActive(true);
    RunSeconds(2.5);
    ASSERT_FALSE(listener.values.empty());
    for (std::size_t i = 0; i < listener.values.size(); ++i) {
        // The first count was on its way to 2 x 120 + 300 = 540. If it went on, it would bring
        // figures above 420 or make the sequence jump back and forth.
        ASSERT_LE(listener.values[i], 420) << "figure " << i;
        if (i > 0) {
            ASSERT_GE(listener.values[i], listener.values[i - 1]) << "figure " << i << ": counted back";
        }
    }
    EXPECT_EQ(listener.values.back(), 420);
    EXPECT_EQ(stats.totalScore->text, "total : 420");
}

TEST_F(Results, ShowingThePanelAgainPaysTheNewResult) {
    LevelsStats& stats = Panel(true);
    controller->killedEnemy = 2;
    stats.gameObject().SetActive(true);
    stats.gameObject().SetActive(false);
    controller->killedEnemy = 1;
    stats.gameObject().SetActive(true);
    // Each showing pays its own result in full, 540 and then 420. The second neither replaces the
    // first nor is skipped because the panel has paid before.
    EXPECT_EQ(ui->PlayerCash(), 540 + 420);
}

}  // namespace
