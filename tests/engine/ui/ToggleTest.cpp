/*
 * Tests toggles in a ToggleGroup: which one is on, and which listeners hear of a change and in
 * what order. BuildGroup makes the group and its toggles, whose listeners write to a shared
 * journal. Each step then changes a toggle, compares States, and reads the journal with Take,
 * which also empties it for the next step.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Objects.h"
#include "engine/ui/Toggle.h"
#include "engine/scene/World.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::Toggle;
using engine::ToggleGroup;
using Journal = std::vector<std::string>;

namespace {

class ToggleTest : public testing_support::EngineTest {
protected:
    // A group object with `count` toggles as its children, as a scene builds it;
    // each toggle's listener writes "<index>:on" or "<index>:off".
    void BuildGroup(int count, bool allowSwitchOff) {
        Build([&] {
            GameObject& row = Make("Heroes");
            // Has to be set before the loop, because AddToggle reads it to join each toggle to the
            // group.
            group = &row.AddComponent<ToggleGroup>();
            group->allowSwitchOff = allowSwitchOff;
            for (int i = 0; i < count; ++i) toggles.push_back(&AddToggle(row, i));
        });
        RunFrames(1);
    }
    Toggle& AddToggle(GameObject& parent, int index) {
        Toggle& toggle = Make("Hero" + std::to_string(index), &parent).AddComponent<Toggle>();
        toggle.SetGroup(group);
        toggle.onValueChanged.AddListener(
            [this, index](bool on) { journal.push_back(std::to_string(index) + (on ? ":on" : ":off")); });
        return toggle;
    }
    std::vector<bool> States() const {
        std::vector<bool> states;
        for (const Toggle* toggle : toggles) states.push_back(toggle->isOn());
        return states;
    }
    // Returns the entries since the last call and leaves the journal empty. A bare call discards
    // entries that a test's setup caused.
    Journal Take() { return std::exchange(journal, {}); }

    ToggleGroup* group = nullptr;
    // Holds just the toggles made by BuildGroup. One added directly through AddToggle does not
    // show up in States.
    std::vector<Toggle*> toggles;
    Journal journal;
};

TEST_F(ToggleTest, GroupKeepsExactlyOneOnAndNotifiesTheTogglesThatChange) {
    BuildGroup(3, false);
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false})) << "a group that must keep one on starts with the first";
    EXPECT_EQ(Take(), Journal{"0:on"});

    EXPECT_TRUE(toggles[2]->Click());
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Take(), (Journal{"0:off", "2:on"})) << "the one switched off hears of it before the new one";

    // The press is taken and Click returns true, even though the group then refuses to let its
    // only lit toggle go off.
    EXPECT_TRUE(toggles[2]->Click());
    toggles[2]->SetIsOn(false);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true})) << "the only toggle on stays on";
    EXPECT_EQ(Take(), Journal{}) << "a refused change notifies nobody";

    toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(Take(), Journal{}) << "neither the toggle nor the one the group turned off is notified";

    toggles[0]->SetIsOn(true);
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Take(), (Journal{"1:off", "0:on"}));
}

TEST_F(ToggleTest, SwitchingOffAllToggles) {
    BuildGroup(2, true);
    EXPECT_EQ(States(), (std::vector<bool>{false, false})) << "a group that may be all off starts so";
    toggles[1]->Click();
    toggles[1]->Click();
    EXPECT_EQ(States(), (std::vector<bool>{false, false}));
    EXPECT_EQ(Take(), (Journal{"1:on", "1:off"}));

    group->allowSwitchOff = false;
    // The group is strict again and has toggle 0 on, so SetAllTogglesOff has a rule to override.
    // It does so without changing the flag, as the last check shows.
    toggles[0]->SetIsOn(true);
    Take();
    group->SetAllTogglesOff();
    EXPECT_EQ(States(), (std::vector<bool>{false, false})) << "all off even where the group keeps one on";
    EXPECT_EQ(Take(), Journal{"0:off"});
    EXPECT_FALSE(group->allowSwitchOff);
}

TEST_F(ToggleTest, OnlyTogglesThatAreActiveAndEnabledTakePart) {
    BuildGroup(3, false);
    toggles[2]->gameObject().SetActive(false);
    // Two toggles may be on at once here, because the inactive one neither turns others off nor is
    // turned off by them.
    toggles[2]->SetIsOn(true);
    EXPECT_EQ(States(), (std::vector<bool>{true, false, true})) << "an inactive toggle is outside the group";
    Take();

    toggles[2]->gameObject().SetActive(true);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true})) << "coming back on, it turns the others off";
    // Toggle 2 was on before it came back, so its own value did not change and only toggle 0 is
    // notified.
    EXPECT_EQ(Take(), Journal{"0:off"});

    GameObject& loose = Make("Loose");
    Toggle& late = AddToggle(loose, 3);
    // AddToggle has already joined it to the group. Taking it out lets it be switched on alone, so
    // that joining again while on is what gets tested.
    late.SetGroup(nullptr);
    late.SetIsOn(true);
    late.SetGroup(group);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false})) << "an enabled toggle that is on wins as it joins";
    EXPECT_TRUE(late.isOn());
    // The first entry comes from SetIsOn outside the group, the second from joining it, which
    // turned toggle 2 off.
    EXPECT_EQ(Take(), (Journal{"3:on", "2:off"}));
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{&late});

    toggles[0]->interactable = false;
    EXPECT_FALSE(toggles[0]->Click());
    EXPECT_FALSE(toggles[0]->isOn()) << "a tap on a non-interactable toggle changes nothing";
    // The interactable flag holds back taps only. Set from code, the toggle still follows the
    // group's rule and turns the late one off.
    toggles[0]->SetIsOn(true);
    EXPECT_TRUE(toggles[0]->isOn()) << "code may still set it";
    EXPECT_FALSE(late.isOn());
}

}  // namespace
