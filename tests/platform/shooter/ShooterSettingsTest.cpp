// The shooter block of game.json: the difficulty table by mission counter as
// shipped, and what a hand-edited block with faults does.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/GameDocument.h"
#include "platform/shooter/ShooterSettings.h"
#include "support/LogCapture.h"

using platform::shooter::ReadShooterSettings;
using platform::shooter::ShooterSettings;

namespace {

// Turns JSON blocks into ShooterSettings and checks the numbers that come out. ReadShooterSettings
// lays a block over a base and carries its difficulty table along; ForMission then picks the step
// for a mission counter and returns a scaled copy, leaving the settings it was called on as they
// were. Faults are met in two ways: a member of the wrong type is logged and skipped, while values
// that cannot be played with are logged and cost the whole block, so that the base stands.
TEST(ShooterDifficulty, TheShippedTableScalesBothEnemyKindsFromEachStepOn) {
    const auto document = engine::GameDocument::Read(OUTPOST_SOURCE_DIR "/assets").document;
    const auto& block = document.at("shooter");
    const ShooterSettings base = ReadShooterSettings(block);
    const auto& table = block.at("difficulty");
    // The expected values below are worked out from the table itself, so its factors can be
    // retuned without touching this loop. What it must keep is at least three steps and the rise
    // checked at the end.
    ASSERT_GE(table.size(), 3u) << "the curve has steps";
    ASSERT_EQ(base.difficulty.size(), table.size());

    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& step = table[i];
        const int from = step.at("fromMission");
        // The step holds from its first mission up to the one before the next step.
        const int last = i + 1 < table.size() ? table[i + 1].at("fromMission").get<int>() - 1 : from + 50;
        // Both ends of the step are tried: one from mission 1 with the next from 5 is read at 1
        // and at 4. The last step has no end, so a mission 50 later must still get it.
        for (int counter : {from, last}) {
            SCOPED_TRACE("mission " + std::to_string(counter));
            const ShooterSettings at = base.ForMission(counter);
            // A factor the step leaves out counts as 1. Accuracy is the one value held to a limit:
            // 0.6 with a factor of 2 gives 1, not 1.2.
            EXPECT_FLOAT_EQ(at.npc.accuracy, std::min(1.0f, base.npc.accuracy * step.value("accuracy", 1.0f)));
            EXPECT_FLOAT_EQ(at.npc.damage, base.npc.damage * step.value("damage", 1.0f));
            EXPECT_FLOAT_EQ(at.heavy.hitPoints, base.heavy.hitPoints * step.value("hitPoints", 1.0f));
            // The fire rate divides, since a higher rate means a shorter wait: a factor of 2
            // halves the cooldown. The reaction factor below multiplies a time, so there it is a
            // value under 1 that makes enemies quicker.
            EXPECT_FLOAT_EQ(at.npc.fireCooldown, base.npc.fireCooldown / step.value("fireRate", 1.0f));
            EXPECT_FLOAT_EQ(at.npc.hearingRadius, base.npc.hearingRadius * step.value("hearing", 1.0f));
            EXPECT_FLOAT_EQ(at.heavy.reactionTime, base.heavy.reactionTime * step.value("reaction", 1.0f));
        }
    }
    // The curve rises: the last step's enemies hit harder and more often than the first's.
    const ShooterSettings first = base.ForMission(1);
    const ShooterSettings late = base.ForMission(table.back().at("fromMission").get<int>());
    EXPECT_GT(late.npc.accuracy, first.npc.accuracy);
    EXPECT_GT(late.npc.damage, first.npc.damage);
    EXPECT_GT(late.heavy.hitPoints, late.npc.hitPoints) << "the heavy is tougher";
    EXPECT_LT(late.heavy.runSpeed, late.npc.runSpeed) << "and slower";
}

TEST(ShooterDifficulty, BeforeTheFirstStepAndWithoutATableTheSettingsStand) {
    ShooterSettings settings;
    // Settings made without a block have no table, so even a late mission returns them unscaled.
    EXPECT_FLOAT_EQ(settings.ForMission(50).npc.accuracy, settings.npc.accuracy);
    // A single step from mission 5 with all six factors at 2. Mission 4 lies before it and gets
    // the plain damage, mission 5 twice as much; accuracy doubles too, but only up to 1.
    settings.difficulty = {{5, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f}};
    EXPECT_FLOAT_EQ(settings.ForMission(4).npc.damage, settings.npc.damage);
    EXPECT_FLOAT_EQ(settings.ForMission(5).npc.damage, settings.npc.damage * 2.0f);
    EXPECT_FLOAT_EQ(settings.ForMission(5).npc.accuracy, std::min(1.0f, settings.npc.accuracy * 2.0f));
}

TEST(ShooterSettingsReader, AFaultyMemberKeepsItsValueAndUnplayableSettingsKeepTheBase) {
    // One block with what reading it must do: the text an error has to contain, and whether the
    // fault costs the whole block (keepsBase) or just the one member.
    struct Case {
        const char* block;
        const char* logged;  // empty: nothing logged
        bool keepsBase;
    };
    // The large numbers test where a value stops fitting. 18446744073709551615 is 2^64 - 1, whole
    // but too big for an int. 1e300 and -1e39 lie beyond a float's largest, about 3.4e38, and so
    // do not count as numbers. 3e38 does fit, and fails only later: as a speed outside the allowed
    // range, or as damage that a factor of 2 takes to 6e38. A fireRate of 1e-39 does the same by
    // division.
    const std::vector<Case> cases = {
        {R"({"npc": {"accuracy": 0.3, "burstLength": 4}})", "", false},
        {R"({"npc": {"accuracy": "high"}})", "shooter.npc.accuracy must be a number", false},
        {R"({"npc": {"burstLength": 2.5}})", "shooter.npc.burstLength must be a whole number", false},
        {R"({"npc": {"burstLength": 18446744073709551615}})", "shooter.npc.burstLength must be a whole number", false},
        {R"({"grenade": {"throwSpeed": 1e300}})", "shooter.grenade.throwSpeed must be a number", false},
        {R"({"npc": {"walkSpeed": -1e39}})", "shooter.npc.walkSpeed must be a number", false},
        {R"({"weapons": {"Bazooka": {"damage": 900}}})", "shooter.weapons.Bazooka must be", false},
        {R"({"npc": {"accuracy": 1.5}})", "npc accuracy must be from 0 to 1", true},
        {R"({"difficulty": [{"fromMission": 10}, {"fromMission": 5}]})", "must come after the step before it", true},
        {R"({"difficulty": [{"fromMission": 1, "damage": -1}]})", "every factor must be a positive number", true},
        {R"({"difficulty": [{"fromMission": 1, "hitPoints": 1e30}]})", "every factor must be a positive number", true},
        {R"({"npc": {"damage": 3e38}, "difficulty": [{"fromMission": 5, "damage": 2}]})",
         "step from mission 5 scales the npc's settings past the largest number", true},
        {R"({"difficulty": [{"fromMission": 1, "fireRate": 1e-39}]})", "scales the npc's settings past the largest number", true},
        {R"({"grenade": {"throwSpeed": 3e38}})", "grenade throwSpeed must be from -100 to 100 metres a second", true},
        {R"({"grenade": {"throwUpSpeed": -1e21}})", "grenade throwUpSpeed must be from -100 to 100", true},
        {R"([1, 2])", "shooter must be an object", true},
        {R"({"player": {"pauseHidesCursor": 1}})", "shooter.player.pauseHidesCursor must be true or false", false},
        {R"({"player": {"maximumHitPoints": 0}})", "player maximumHitPoints must be a positive number", true},
        {R"({"weapons": {"AssaultRifle": {"clipSize": 0}}})", "weapon 1 (AssaultRifle) clipSize must be at least 1", true},
        {R"({"heavy": {"coverTime": -1}})", "heavy coverTime must not be negative", true},
        {R"({"bodyStayTime": -2})", "bodyStayTime must not be negative", true},
        {R"({"npc": {"accuracy": 0.3}, "weapons": [{"name": "Pistol", "kind": "laser"}, {"name": "Grenade", "kind": "thrown"}]})",
         "shooter.weapons.[0] must be an object with a name and a kind", true},
        {R"({"npc": {"accuracy": 0.3}, "weapons": [{"name": "Pistol", "kind": "single"}]})",
         "the weapon order must hold one thrown weapon", true},
        {R"({"npc": {"accuracy": 0.3}, "weapons": [{"name": "Burst", "kind": "burst", "burstInterval": 0},
                                                   {"name": "Grenade", "kind": "thrown"}]})",
         "weapon 0 (Burst) burstInterval must be a positive number", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        // A new capture for each case, so that errors logged for an earlier block cannot satisfy
        // or spoil this one.
        testing_support::LogCapture log;
        ShooterSettings base;
        base.npc.hearingRadius = 11.0f;  // a value the block does not name
        // The base is passed in, so its hearing radius must come through in every case, whether
        // the block is taken, taken in part or refused.
        const ShooterSettings read = ReadShooterSettings(nlohmann::json::parse(c.block), base);
        const auto errors = log.Texts(engine::LogLevel::Error);
        if (*c.logged) EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged)) << testing::PrintToString(errors);
        else EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
        EXPECT_FLOAT_EQ(read.npc.hearingRadius, 11.0f);
        // A refused block leaves no trace, not even of its sound parts: some cases carry a valid
        // accuracy of 0.3 or a difficulty table beside the fault, and neither may show up in the
        // result.
        if (c.keepsBase) {
            EXPECT_FLOAT_EQ(read.npc.accuracy, base.npc.accuracy);
            EXPECT_TRUE(read.difficulty.empty());
            EXPECT_FLOAT_EQ(read.grenade.throwSpeed, base.grenade.throwSpeed);
            EXPECT_FLOAT_EQ(read.grenade.throwUpSpeed, base.grenade.throwUpSpeed);
        }
    }
    const ShooterSettings read = ReadShooterSettings(
        nlohmann::json::parse(R"({"npc": {"accuracy": 0.3, "burstLength": 4}, "weapons": {"Pistol": {"damage": 33}}})"));
    EXPECT_FLOAT_EQ(read.npc.accuracy, 0.3f);
    EXPECT_EQ(read.npc.burstLength, 4);
    // An object under "weapons" changes weapons by name and leaves the order alone, so Pistol is
    // still at slot 0 with its new damage. The list below works differently.
    EXPECT_FLOAT_EQ(read.weapons[0].damage, 33.0f);

    // A list is the whole order, in its own order, each entry from the kit's defaults up.
    const ShooterSettings listed = ReadShooterSettings(nlohmann::json::parse(R"({"weapons": [
        {"name": "Grenade", "kind": "thrown", "maxAmmo": 4},
        {"name": "Carbine", "kind": "burst", "damage": 31, "burstLength": 4},
        {"name": "Revolver", "kind": "single", "clipSize": 6}]})"));
    // Three entries give exactly three weapons: the list replaces the default order and is not
    // added to it.
    ASSERT_EQ(listed.weapons.size(), 3u);
    // The thrown weapon may stand first; slots follow the list as written.
    EXPECT_EQ(listed.SlotOf("Grenade"), 0);
    EXPECT_EQ(listed.weapons[0].kind, platform::shooter::WeaponKind::Thrown);
    EXPECT_EQ(listed.weapons[0].maxAmmo, 4);
    EXPECT_EQ(listed.weapons[1].kind, platform::shooter::WeaponKind::Burst);
    EXPECT_FLOAT_EQ(listed.weapons[1].damage, 31.0f);
    EXPECT_EQ(listed.weapons[1].burstLength, 4);
    EXPECT_EQ(listed.weapons[2].kind, platform::shooter::WeaponKind::SingleShot);
    EXPECT_EQ(listed.weapons[2].clipSize, 6);
    // Pistol is in the default order but not in this list, so it must be gone. SlotOf answers -1
    // for a name the order does not hold.
    EXPECT_EQ(listed.SlotOf("Pistol"), -1);
}

}  // namespace
