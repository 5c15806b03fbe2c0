// The "configuration" block of the game data on the Configuration component:
// what a hand-edited value the game cannot pay out does.
#include <gtest/gtest.h>

#include <climits>

#include "content/ConfigurationData.h"
#include "support/EngineFixture.h"

namespace {

class ConfigurationData : public testing_support::EngineTest {};

TEST_F(ConfigurationData, ARewardBelowZeroIsReportedAndTheDefaultKept) {
    struct Case {
        const char* member;
        std::int32_t RezavazOrod::Configuration::*field;
        long long value;
        bool taken;
    };
    using RezavazOrod::Configuration;
    const Case cases[] = {
        {"videoReward", &Configuration::videoReward, -1000, false},
        {"videoReward", &Configuration::videoReward, INT_MIN, false},
        {"videoReward", &Configuration::videoReward, 0, true},
        {"welcomeReward", &Configuration::welcomeReward, -700, false},
        {"welcomeReward", &Configuration::welcomeReward, INT_MAX, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " = " + std::to_string(c.value));
        log_.Clear();
        Configuration& configuration = Make("Configuration").AddComponent<Configuration>();
        configuration.*c.field = 25;
        content::ApplyConfiguration(configuration, {{c.member, c.value}});
        EXPECT_EQ(configuration.*c.field, c.taken ? c.value : 25);
        if (c.taken) {
            EXPECT_TRUE(Errors().empty());
        } else {
            ASSERT_EQ(Errors().size(), 1u);
            EXPECT_NE(Errors()[0].find(c.member), std::string::npos) << Errors()[0];
        }
    }
}

// A whole number the field cannot hold is refused, however the document writes it: the largest
// the parser keeps (unsigned, 2^64 - 1) was cut to -1 and taken.
TEST_F(ConfigurationData, AWholeNumberBeyondTheFieldIsReportedAndTheDefaultKept) {
    using RezavazOrod::Configuration;
    for (const char* value : {"18446744073709551615", "4294967295", "-2147483649"}) {
        SCOPED_TRACE(value);
        log_.Clear();
        Configuration& configuration = Make("Configuration").AddComponent<Configuration>();
        configuration.durationInHours = 24;
        content::ApplyConfiguration(configuration, nlohmann::json::parse(std::string(R"({"durationInHours": )") + value + "}"));
        EXPECT_EQ(configuration.durationInHours, 24);
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find("durationInHours"), std::string::npos) << Errors()[0];
    }
}

// The catalogue's id of this game is 64 bits wide: one past a double's exact range is kept exactly.
TEST_F(ConfigurationData, TheCrossPromotionIdTakesTheWholeSixtyFourBits) {
    using RezavazOrod::Configuration;
    Configuration& configuration = Make("Configuration").AddComponent<Configuration>();
    content::ApplyConfiguration(configuration, nlohmann::json::parse(R"({"crossPromoID": 9007199254740993})"));
    EXPECT_EQ(configuration.crossPromoID, 9007199254740993);
    EXPECT_TRUE(Errors().empty());
    content::ApplyConfiguration(configuration, nlohmann::json::parse(R"({"crossPromoID": "12", "title": 5})"));
    EXPECT_EQ(configuration.crossPromoID, 9007199254740993);
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_NE(Errors()[0].find("configuration.title has the wrong type; default kept"), std::string::npos) << Errors()[0];
    EXPECT_NE(Errors()[1].find("configuration.crossPromoID has the wrong type; default kept"), std::string::npos) << Errors()[1];
}

}  // namespace
