// The simulation block: how it is read from game.json and how fill draws use the seeded stream.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "platform/ads/AdSimulation.h"
#include "support/EngineFixture.h"

using namespace platform::ads;

// Checks how ad settings are read from JSON and how fills are drawn from a seeded stream.
// ParseAdSimulation returns its errors beside the settings and logs nothing, while errors from
// ReadAdSimulation and AdSimulationOf turn up in the fixture's Errors(). A value that cannot be
// used leaves its default in place. DrawFill is tested apart from the reading, on streams the
// tests seed themselves.
class AdSimulationTest : public testing_support::EngineTest {};

TEST_F(AdSimulationTest, ReadsEachMemberAndKeepsDefaultsForWrongOnes) {
    // Every applovin member is wrong in its own way: an unknown word, a negative delay, an unknown
    // ending, a number given as text, and a fraction where a whole number is needed. That makes
    // the five errors below.
    const auto simulation = ReadAdSimulation(nlohmann::json::parse(R"({
        "admob": {"fill": 0.25, "loadDelay": 3, "ending": "skipped", "closeAfter": 7.5, "rewardAmount": 9},
        "unityads": {"fill": "never"},
        "applovin": {"fill": "sometimes", "loadDelay": -1, "ending": "closed", "closeAfter": "5", "rewardAmount": 2.5}
    })"));
    // A number for fill is itself the probability: 0.25 selects AdFill::Chance and sets fillChance
    // to 0.25.
    EXPECT_EQ(simulation.admob.fill, AdFill::Chance);
    EXPECT_FLOAT_EQ(simulation.admob.fillChance, 0.25f);
    EXPECT_DOUBLE_EQ(simulation.admob.loadDelay, 3);
    EXPECT_EQ(simulation.admob.ending, AdEnding::Skipped);
    EXPECT_DOUBLE_EQ(simulation.admob.closeAfter, 7.5);
    EXPECT_EQ(simulation.admob.rewardAmount, 9);
    EXPECT_EQ(simulation.unityads.fill, AdFill::Never);

    // Comparing with a fresh object keeps the test valid when a default changes.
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
    // The path is joined by the compiler, so OUTPOST_SOURCE_DIR has to be a string literal.
    const auto simulation = AdSimulationOf(engine::GameDocument::Read(OUTPOST_SOURCE_DIR "/assets"));
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(simulation.admob.fill, AdFill::Chance);
    EXPECT_EQ(simulation.unityads.fill, AdFill::Always);
    EXPECT_EQ(simulation.applovin.fill, AdFill::Chance);
    EXPECT_GT(simulation.admob.loadDelay, 0);
}

TEST_F(AdSimulationTest, AMissingFileGivesTheDefaultsWithAnError) {
    const auto simulation = AdSimulationOf(engine::GameDocument::Read(dataDir_.Path() / "nowhere"));
    EXPECT_EQ(simulation.admob.fill, AdFill::Always);
    ASSERT_EQ(Errors().size(), 1u);
    const std::string missing = (dataDir_.Path() / "nowhere" / "game.json").string();
    EXPECT_NE(Errors()[0].find("cannot open " + missing + "; the ad networks run on their defaults"), std::string::npos);
}

TEST_F(AdSimulationTest, MisspeltMembersAndBlocksAreErrorsThatNameThem) {
    const auto read = ParseAdSimulation(nlohmann::json::parse(R"({
        "admob": {"Fill": 0.5, "loadDelay": 1},
        "unityads": {"load_delay": 2},
        "appLovin": {"fill": "never"}
    })"));
    ASSERT_EQ(read.errors.size(), 3u);
    // Searches all the errors, so the test does not depend on their order.
    auto mentions = [&](const std::string& text) {
        for (const auto& error : read.errors)
            if (error.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentions("simulation.admob.Fill is not a setting here"));
    EXPECT_TRUE(mentions("simulation.unityads.load_delay is not a setting here"));
    EXPECT_TRUE(mentions("simulation.appLovin is not a setting here (known: admob, unityads, applovin)"));
    EXPECT_DOUBLE_EQ(read.settings.admob.loadDelay, 1) << "the rest of the block is still read";
    EXPECT_EQ(read.settings.applovin.fill, AdFill::Always) << "the misspelt block changes nothing";
    EXPECT_TRUE(Errors().empty()) << "parsing alone logs nothing";
}

TEST_F(AdSimulationTest, FillChanceFollowsItsStream) {
    AdNetworkSimulation simulation;
    simulation.fill = AdFill::Chance;
    simulation.fillChance = 0.3f;
    // Each call starts a new stream, so the same seed must repeat all 10000 answers.
    auto draw = [&](std::uint64_t seed) {
        engine::RandomStream stream(seed);
        int filled = 0;
        std::vector<bool> answers;
        for (int i = 0; i < 10000; ++i) {
            answers.push_back(DrawFill(simulation, stream));
            filled += answers.back();
        }
        return std::make_pair(filled, answers);
    };
    const auto first = draw(7);
    EXPECT_EQ(first.second, draw(7).second);
    EXPECT_NE(first.second, draw(8).second);
    // 10000 draws at 0.3 give 3000 on average with a standard deviation of about 46, so 200 is a
    // wide margin; the fixed seed makes the result the same on every run.
    EXPECT_NEAR(first.first, 3000, 200);
}

TEST_F(AdSimulationTest, AlwaysAndNeverTakeNoDraw) {
    for (AdFill fill : {AdFill::Always, AdFill::Never}) {
        AdNetworkSimulation simulation;
        simulation.fill = fill;
        engine::RandomStream stream(3);
        int filled = 0;
        for (int i = 0; i < 100; ++i) filled += DrawFill(simulation, stream);
        EXPECT_EQ(filled, fill == AdFill::Always ? 100 : 0);
        // The next number still equals the first one of a fresh stream with the same seed; even
        // one draw in the 100 calls would have moved it on.
        EXPECT_EQ(stream.NextU64(), engine::RandomStream(3).NextU64());
    }
}
