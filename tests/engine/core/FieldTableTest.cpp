// A field table reads a member by its kind, keeps the value a wrong one
// would have replaced, and words its rule the way the game's messages do.
#include <gtest/gtest.h>

#include <span>

#include "engine/core/FieldTable.h"

namespace {

// One member of each kind. The defaults differ from the values the tests read in, so a kept member
// can be told from an overwritten one.
struct Sample {
    float speed = 1.0f;
    double delay = 2.0;
    int count = 3;
    bool on = false;
    std::string name = "x";
};

using engine::Field;
using engine::FieldRead;
using engine::FieldRule;

// The order matters: CheckFields is expected to report problems in it, and the KindWords checks
// pick entries by index. The last two entries carry no rule, and only delay brings its own wording
// for its kind.
constexpr Field<Sample> FIELDS[] = {
    {"speed", &Sample::speed, FieldRule::Positive()},
    {"delay", &Sample::delay, FieldRule::NotNegative(), "a number of seconds, 0 or more"},
    {"count", &Sample::count, FieldRule::Between(0, 1000000)},
    {"on", &Sample::on},
    {"name", &Sample::name},
};

TEST(FieldTable, EachKindTakesOnlyItsOwnValuesAndAWrongOneKeepsTheMember) {
    struct Case {
        const char* block;
        FieldRead read;         // of the one member the block names
        bool checked = false;   // the rule applied as it is read
    };
    // Cases with checked set also apply the rule: -1 for speed is read without it and wrong with
    // it, and 1000001 is one past the upper bound of count.
    const Case cases[] = {
        {R"({"speed": 2.5})", FieldRead::Read},
        {R"({"speed": "fast"})", FieldRead::Wrong},
        {R"({"speed": 1e39})", FieldRead::Wrong},  // beyond a float: it would be infinity
        {R"({"speed": -1})", FieldRead::Read},     // the rule is the checks' to apply...
        {R"({"speed": -1})", FieldRead::Wrong, true},  // ...or the reader's, when asked
        {R"({"delay": 1e300})", FieldRead::Read},
        {R"({"count": 7})", FieldRead::Read},
        {R"({"count": 2.5})", FieldRead::Wrong},
        {R"({"count": 18446744073709551615})", FieldRead::Wrong},  // not -1
        {R"({"count": 1000001})", FieldRead::Wrong, true},
        {R"({"on": 1})", FieldRead::Wrong},
        {R"({"name": 5})", FieldRead::Wrong},
        {R"({"other": 5})", FieldRead::Absent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        const nlohmann::json block = nlohmann::json::parse(c.block);
        Sample sample;
        FieldRead read = FieldRead::Absent;
        // Every field is tried on the block, but a block holds a single key, so the other fields
        // answer Absent and are skipped. For "other" no field matches, and read stays Absent.
        for (const Field<Sample>& field : FIELDS)
            if (const FieldRead one = engine::ReadField(block, field, sample, c.checked); one != FieldRead::Absent) read = one;
        EXPECT_EQ(read, c.read);
        // Wrong and Absent must both leave the sample as it was built, so it is compared with a
        // fresh one.
        if (read != FieldRead::Read) {
            const Sample defaults;
            EXPECT_EQ(sample.speed, defaults.speed);
            EXPECT_EQ(sample.count, defaults.count);
            EXPECT_EQ(sample.on, defaults.on);
            EXPECT_EQ(sample.name, defaults.name);
        }
    }
    Sample sample;
    // The callback fails the test if it is called for any field, so a block of good values must
    // never reach it. The whole number 4 is also a valid value for the float speed.
    engine::ReadFields(nlohmann::json::parse(R"({"speed": 4, "count": 9, "on": true, "name": "y", "delay": 0.5})"),
                       std::span<const Field<Sample>>(FIELDS), sample, [](const Field<Sample>& field) { ADD_FAILURE() << field.name; });
    EXPECT_EQ(sample.speed, 4.0f);
    EXPECT_EQ(sample.delay, 0.5);
    EXPECT_EQ(sample.count, 9);
    EXPECT_TRUE(sample.on);
    EXPECT_EQ(sample.name, "y");
}

TEST(FieldTable, TheChecksNameEachMemberThatBreaksItsRuleInTheGamesWords) {
    // Each value sits outside its rule: zero is not positive, -0.5 is negative, and -1 is just
    // below the range of count. The members without a rule keep their defaults and must add no
    // problem.
    Sample sample;
    sample.speed = 0.0f;
    sample.delay = -0.5;
    sample.count = -1;
    std::vector<std::string> problems;
    // A problem is worded as the given prefix, the field's name and the rule's words, so "npc",
    // "speed" and "must be a positive number" make the first one.
    engine::CheckFields(std::span<const Field<Sample>>(FIELDS), sample, "npc", problems);
    EXPECT_EQ(problems, (std::vector<std::string>{"npc speed must be a positive number", "npc delay must not be negative",
                                                  "npc count must be from 0 to 1000000"}));
    EXPECT_EQ(FieldRule::Fraction().Words(), "must be from 0 to 1");
    EXPECT_EQ(FieldRule::AtLeast(1).Words(), "must be at least 1");
    EXPECT_EQ(FieldRule::Between(-100, 100, "metres a second").Words(), "must be from -100 to 100 metres a second");
    // Infinity is not negative and Any sets no bound, yet both checks must fail: a rule refuses
    // infinity and NaN apart from its range.
    EXPECT_FALSE(FieldRule::NotNegative().Holds(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(FieldRule::Any().Holds(std::nan("")));
    // The table's own wording wins where there is one; otherwise the words follow from the
    // member's type, as for the int and the bool below.
    EXPECT_EQ(engine::KindWords(FIELDS[1]), "a number of seconds, 0 or more");
    EXPECT_EQ(engine::KindWords(FIELDS[2]), "a whole number");
    EXPECT_EQ(engine::KindWords(FIELDS[3]), "true or false");
}

}  // namespace
