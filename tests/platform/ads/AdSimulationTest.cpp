// The simulation block: how it is read from game.json and how fill draws use the seeded stream.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "platform/ads/AdSimulation.h"
#include "support/EngineFixture.h"

using namespace platform::ads;

class AdSimulationTest : public testing_support::EngineTest {};

TEST_F(AdSimulationTest, ReadsEachMemberAndKeepsDefaultsForWrongOnes) {
    const auto simulation = ReadAdSimulation(nlohmann::json::parse(R"({
        "admob": {"fill": 0.25, "loadDelay": 3, "ending": "skipped", "closeAfter": 7.5, "rewardAmount": 9},
        "unityads": {"fill": "never"},
        "applovin": {"fill": "sometimes", "loadDelay": -1, "ending": "closed", "closeAfter": "5", "rewardAmount": 2.5}
    })"));
    EXPECT_EQ(simulation.admob.fill, AdFill::Chance);
    EXPECT_FLOAT_EQ(simulation.admob.fillChance, 0.25f);
    EXPECT_DOUBLE_EQ(simulation.admob.loadDelay, 3);
    EXPECT_EQ(simulation.admob.ending, AdEnding::Skipped);
    EXPECT_DOUBLE_EQ(simulation.admob.closeAfter, 7.5);
    EXPECT_EQ(simulation.admob.rewardAmount, 9);
    EXPECT_EQ(simulation.unityads.fill, AdFill::Never);

    const AdNetworkSimulation defaults;
    EXPECT_EQ(simulation.applovin.fill, defaults.fill);
    EXPECT_DOUBLE_EQ(simulation.applovin.loadDelay, defaults.loadDelay);
    EXPECT_EQ(simulation.applovin.ending, defaults.ending);
    EXPECT_DOUBLE_EQ(simulation.applovin.closeAfter, defaults.closeAfter);
    EXPECT_EQ(simulation.applovin.rewardAmount, defaults.rewardAmount);
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_NE(errors[0].find("simulation.applovin.fill"), std::string::npos);
    EXPECT_NE(errors[1].find("simulation.applovin.loadDelay"), std::string::npos);
}

TEST_F(AdSimulationTest, TheShippedGameDataHasABlockPerNetwork) {
    const auto simulation = LoadAdSimulation(OUTPOST_SOURCE_DIR "/assets");
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(simulation.admob.fill, AdFill::Chance);
    EXPECT_EQ(simulation.unityads.fill, AdFill::Always);
    EXPECT_EQ(simulation.applovin.fill, AdFill::Chance);
    EXPECT_GT(simulation.admob.loadDelay, 0);
}

TEST_F(AdSimulationTest, AMissingFileGivesTheDefaultsWithAnError) {
    const auto simulation = LoadAdSimulation(dataDir_.Path() / "nowhere");
    EXPECT_EQ(simulation.admob.fill, AdFill::Always);
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(AdSimulationTest, FillChanceFollowsTheSeededStream) {
    AdNetworkSimulation simulation;
    simulation.fill = AdFill::Chance;
    simulation.fillChance = 0.3f;
    auto draw = [&] {
        int filled = 0;
        std::vector<bool> answers;
        for (int i = 0; i < 10000; ++i) {
            answers.push_back(DrawFill(simulation));
            filled += answers.back();
        }
        return std::make_pair(filled, answers);
    };
    engine::Random::InitState(7);
    const auto first = draw();
    engine::Random::InitState(7);
    const auto second = draw();
    EXPECT_EQ(first.second, second.second);
    EXPECT_NEAR(first.first, 3000, 200);
}

TEST_F(AdSimulationTest, AlwaysAndNeverTakeNoDraw) {
    for (AdFill fill : {AdFill::Always, AdFill::Never}) {
        AdNetworkSimulation simulation;
        simulation.fill = fill;
        engine::Random::InitState(3);
        int filled = 0;
        for (int i = 0; i < 100; ++i) filled += DrawFill(simulation);
        EXPECT_EQ(filled, fill == AdFill::Always ? 100 : 0);
        const auto next = engine::Random::NextU64();
        engine::Random::InitState(3);
        EXPECT_EQ(next, engine::Random::NextU64()) << "the game's own draws must not shift";
    }
}
