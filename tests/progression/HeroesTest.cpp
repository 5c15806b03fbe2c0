// Heroes through the hero screen's buttons: who is open, the cash and level
// unlocks with their popup and log line, the carousel's wrap-around and what
// it stores, the gun items, and stored or scene data that does not fit.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "progression/GunsUnlocking.h"
#include "progression/UserHeroSelection.h"
#include "ProgressionFixture.h"

using engine::PlayerPrefs;
using progression::HeroUnlockCriteria;
using progression::UserHeroController;
using progression::UserHeroSelection;
using content::GameData;

namespace progression_tests {
namespace {

// Drives the hero screen by its buttons and checks the result in three places: what is on screen,
// what is stored and what the controller answers. The expected bar values come from the game data,
// so they follow a change of weapon figures.
class Heroes : public ProgressionTest {
protected:
    // Looks the carousel up anew on each call and dereferences it at once, so the menu has to
    // exist by then.
    UserHeroSelection& Selection() {
        return *engine::GameObject::Find(std::string(SCREENS) + "UserHeroSelectionMenu")->GetComponent<UserHeroSelection>();
    }
    /// Opens the hero screen and steps next until hero `index` shows.
    void ShowHero(int index) {
        // Next wraps around, so any valid index is reached; one outside the heroes would loop for
        // ever. Stepping over an unlocked hero also stores that hero as the choice, which the
        // tests below rely on.
        OpenHeroScreen();
        while (Selection().selectedHero != index) Press(std::string(HEROES) + "NextHeroButton");
    }
    float Fill(const std::string& bar) {
        return engine::GameObject::Find(std::string(HEROES) + bar)->GetComponent<engine::Image>()->fillAmount();
    }
    /// The figures of the weapon hero `index` fights with, as the game data gives them.
    platform::shooter::WeaponSettings WeaponOf(int index) {
        const auto kit = data_.KitSettings();
        // A weapon the kit does not hold gives a negative slot. That fails the test and returns
        // default figures, so a negative number never becomes an index.
        const int slot = kit.SlotOf(data_.heroes[static_cast<std::size_t>(index)].stats.weapon);
        EXPECT_GE(slot, 0);
        return slot >= 0 ? kit.weapons[static_cast<std::size_t>(slot)] : platform::shooter::WeaponSettings{};
    }
};

TEST_F(Heroes, OpenFromTheStartByFlagOrCriterionOneAndNothingOutOfRange) {
    EXPECT_TRUE(heroes->IsUserHeroUnlocked(0));
    EXPECT_TRUE(heroes->IsUserHeroUnlocked(1)) << "criterion 1 counts as unlocked";
    EXPECT_FALSE(heroes->IsUserHeroUnlocked(2));
    EXPECT_FALSE(PlayerPrefs::HasKey("_isHeroUnlocked0"));
    // One below the first hero, one past the last of the five, and one far outside.
    for (int index : {-1, 5, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(heroes->GetUserStats(index), nullptr);
        EXPECT_EQ(heroes->GetUserUnlockMeta(index), nullptr);
        EXPECT_FALSE(heroes->IsUserHeroUnlocked(index));
        // Set to a value the call should not leave behind, so reading Both afterwards proves that
        // the call wrote it even though it failed.
        HeroUnlockCriteria failed = HeroUnlockCriteria::LevelBased;
        EXPECT_FALSE(heroes->UnlockUserHero(index, failed));
        EXPECT_EQ(failed, HeroUnlockCriteria::Both);
    }
    // An already open hero gives the same answer as an index out of range: false, with Both as the
    // reason.
    HeroUnlockCriteria failed = HeroUnlockCriteria::LevelBased;
    EXPECT_FALSE(heroes->UnlockUserHero(0, failed)) << "nothing to unlock";
    EXPECT_EQ(failed, HeroUnlockCriteria::Both);

    ShowHero(1);
    EXPECT_FALSE(Shown(std::string(HEROES) + "UnlockButton")) << "an open hero never shows the unlock button";
}

TEST_F(Heroes, ACashHeroOneShortShowsThePopupAndAtItsPriceUnlocksAndOpensTheSkins) {
    // One short of the 5000 price, the closest case that must still be refused.
    ui->SetPlayerCash(4999);
    ShowHero(2);
    EXPECT_EQ(Label(std::string(HEROES) + "PriceText"), "$5000");
    Press(std::string(HEROES) + "UnlockButton");
    ASSERT_TRUE(Shown(std::string(SCREENS) + "Popup"));
    EXPECT_EQ(Label(std::string(SCREENS) + "Popup/Panel/Heading"), "Not Enough Cash!");
    EXPECT_EQ(Label(std::string(SCREENS) + "Popup/Panel/Body"), "You require further <b>1</b> cash to unlock it!");
    EXPECT_EQ(Label(std::string(SCREENS) + "Popup/Panel/LeftButton/Text"), "Cancel");
    EXPECT_EQ(Label(std::string(SCREENS) + "Popup/Panel/MiddleButton/Text"), "Watch Video");
    EXPECT_FALSE(Shown(std::string(SCREENS) + "Popup/Panel/RightButton"));
    EXPECT_FALSE(repository->activeSelf()) << "the popup covers the models";
    EXPECT_EQ(ui->PlayerCash(), 4999);
    EXPECT_FALSE(heroes->IsUserHeroUnlocked(2));
    Press(std::string(SCREENS) + "Popup/Panel/LeftButton");
    EXPECT_TRUE(repository->activeSelf()) << "Cancel shows them again";

    // A skin picked for an earlier hero. The unlock has to clear it, or the new hero would start
    // with a choice made for another.
    PlayerPrefs::SetInt("_selectedUserHeroSkin", 3);
    ui->SetPlayerCash(5000);
    // Begins after the cash and skin are set, so it holds just the writes caused by the press.
    testing_support::TraceCapture trace;
    Press(std::string(HEROES) + "UnlockButton");
    // In order: the key, the skin reset, the carousel's refresh on the previous hero, then the new hero.
    std::vector<std::string> writes;
    // Leaves out the cash key and folds repeated neighbours into one, so the check is about the
    // order of the writes and not about how often a value is stored again. The empty() test comes
    // first because back() needs an element.
    for (const auto& line : trace.OfKind("prefs"))
        if (const std::string write = line["key"].get<std::string>() + "=" + line["value"].dump();
            line["key"] != "_cash" && (writes.empty() || writes.back() != write))
            writes.push_back(write);
    EXPECT_EQ(writes, (std::vector<std::string>{"_isHeroUnlocked2=1", "_selectedUserHeroSkin=-1",
                                                "_selectedUserHero=1", "_selectedUserHero=2"}))
        << "hero 1 was the last unlocked hero the carousel stepped over";
    EXPECT_EQ(ui->PlayerCash(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("_isHeroUnlocked2"), 1);
    EXPECT_EQ(ui->CurrentSelectedHeroSkin(), -1) << "skins are per hero: the choice is reset";
    EXPECT_EQ(ui->CurrentSelectedHero(), 2);
    EXPECT_TRUE(Shown(std::string(SCREENS) + "GunSkinStore"));
    EXPECT_FALSE(Shown(std::string(SCREENS) + "UserHeroSelectionMenu"));
    EXPECT_TRUE(Model(2).activeSelf()) << "the skin screen shows the new hero";
}

TEST_F(Heroes, ALevelHeroOpensFreeAtItsLevelAndOnlyLogsBelowIt) {
    ui->SetPlayerCash(300);
    // Hero 3 opens at level 10, so this is one level short.
    ui->SetUnlockedLevelNumber(9);
    ShowHero(3);
    // The label puts a dollar sign before the unlock value whatever the criterion is, so the level
    // 10 reads as $10.
    EXPECT_EQ(Label(std::string(HEROES) + "PriceText"), "$10");
    log_.Clear();
    Press(std::string(HEROES) + "UnlockButton");
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Message, "Level Based Error Message!!!"));
    EXPECT_FALSE(Shown(std::string(SCREENS) + "Popup")) << "no message for the player";
    EXPECT_TRUE(Shown(std::string(HEROES) + "UnlockButton"));
    EXPECT_FALSE(heroes->IsUserHeroUnlocked(3));

    // Reaching the level exactly is enough.
    ui->SetUnlockedLevelNumber(10);
    Press(std::string(HEROES) + "UnlockButton");
    EXPECT_TRUE(heroes->IsUserHeroUnlocked(3));
    EXPECT_EQ(ui->PlayerCash(), 300) << "no cash is taken";
    EXPECT_EQ(ui->CurrentSelectedHero(), 3);
    EXPECT_TRUE(Shown(std::string(SCREENS) + "GunSkinStore"));
}

// A hero that needs both level and cash gives neither the cash popup nor the choice of a video,
// unlike a hero sold for cash alone.
TEST_F(Heroes, ABothHeroShortOfCashFailsSilently) {
    ui->SetPlayerCash(100);
    ShowHero(4);
    Press(std::string(HEROES) + "UnlockButton");
    EXPECT_FALSE(Shown(std::string(SCREENS) + "Popup"));
    EXPECT_EQ(ui->PlayerCash(), 100);
    EXPECT_FALSE(heroes->IsUserHeroUnlocked(4));
    // Exactly the price: the unlock goes through and leaves 0.
    ui->SetPlayerCash(5000);
    Press(std::string(HEROES) + "UnlockButton");
    EXPECT_TRUE(heroes->IsUserHeroUnlocked(4));
    EXPECT_EQ(ui->PlayerCash(), 0);
}

TEST_F(Heroes, TheCarouselWrapsBothWaysAndStoresOnlyUnlockedHeroes) {
    OpenHeroScreen();
    UserHeroSelection& selection = Selection();
    ASSERT_EQ(selection.selectedHero, 0);
    Press(std::string(HEROES) + "PreviousHeroButton");
    // Taken from the data, not written as a number, so the wrap-around check holds if heroes are
    // added.
    const int lastHero = static_cast<int>(data_.heroes.size()) - 1;
    EXPECT_EQ(selection.selectedHero, lastHero) << "previous from the first shows the last";
    EXPECT_TRUE(Model(lastHero).activeSelf());
    EXPECT_FALSE(Model(0).activeSelf());
    EXPECT_EQ(ui->CurrentSelectedHero(), 0) << "a locked hero is shown, not chosen";
    EXPECT_EQ(Label(std::string(HEROES) + "PriceText"),
              "$" + std::to_string(data_.heroes.back().unlock.primaryUnlockValue));
    // The bars show the weapon the hero fights with: one home for its figures.
    const auto last = WeaponOf(lastHero);
    EXPECT_FLOAT_EQ(Fill("DamageBar"), last.damage / 100.0f);
    // The bar is full at 40 rounds. A clip of 50 would give 1.25, which is held at 1.
    EXPECT_FLOAT_EQ(Fill("MegSizeBar"), std::min(1.0f, last.clipSize / 40.0f)) << "a long magazine fills the bar, no more";
    // The interval is turned into shots a second first, so 0.1 s between shots means 10, and that
    // is set against the rate that fills the bar.
    EXPECT_FLOAT_EQ(Fill("FireRateBar"), std::min(1.0f, 1.0f / last.fireInterval / progression::FIRE_RATE_FULL_BAR));
    auto* select = engine::GameObject::Find(std::string(HEROES) + "NextButton")->GetComponent<engine::Button>();
    EXPECT_FALSE(select->interactable) << "only an unlocked hero can be confirmed";

    Press(std::string(HEROES) + "NextHeroButton");
    EXPECT_EQ(selection.selectedHero, 0) << "next from the last shows the first";
    // Hero 1 is open, so merely stepping onto it stores it. The next step lands on a locked hero,
    // which is shown while the stored choice stays at 1.
    Press(std::string(HEROES) + "NextHeroButton");
    EXPECT_EQ(ui->CurrentSelectedHero(), 1) << "an unlocked hero shown is chosen";
    Press(std::string(HEROES) + "NextHeroButton");
    EXPECT_EQ(selection.selectedHero, 2);
    EXPECT_EQ(ui->CurrentSelectedHero(), 1) << "stepping onto a locked hero keeps the last unlocked one";
    EXPECT_FLOAT_EQ(Fill("DamageBar"), WeaponOf(2).damage / 100.0f);
    EXPECT_FLOAT_EQ(Fill("MegSizeBar"), std::min(1.0f, WeaponOf(2).clipSize / 40.0f));

    // A tap on a locked hero's toggle shows it but leaves the choice.
    auto* toggle = engine::GameObject::Find(std::string(HEROES) + "HeroToggles/Toggle3")->GetComponent<engine::Toggle>();
    // The tap has to be accepted first; otherwise the checks after it would fail for a reason of
    // their own.
    ASSERT_TRUE(toggle->Click());
    RunFrames(1);
    EXPECT_EQ(selection.selectedHero, 3);
    EXPECT_EQ(ui->CurrentSelectedHero(), 1);
    EXPECT_TRUE(Model(3).activeSelf());

    // Shown again, the screen starts from the stored choice with its toggle on.
    Press(std::string(HEROES) + "BackButton");
    EXPECT_FALSE(Model(3).activeSelf()) << "no model is left over the main menu";
    OpenHeroScreen();
    // The carousel showed hero 3 when it was closed, so 1 can only have come from the stored
    // choice.
    EXPECT_EQ(selection.selectedHero, 1);
    EXPECT_TRUE(engine::GameObject::Find(std::string(HEROES) + "HeroToggles/Toggle1")->GetComponent<engine::Toggle>()->isOn());
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(Heroes, GunItemsShowEquipOrUnlockAndEquipAnUnlockedHero) {
    OpenHeroScreen();
    UserHeroSelection& selection = Selection();
    struct Case {
        int hero;
        const char* status;
        bool unlocked;
    };
    // Two heroes that are open from the start and two that are not, to cover both labels and both
    // pictures.
    for (const Case& c : {Case{0, "Equip Gun", true}, Case{1, "Equip Gun", true}, Case{2, "Unlock", false},
                          Case{3, "Unlock", false}}) {
        SCOPED_TRACE(c.hero);
        const std::string item = std::string(HEROES) + "GunItems/GunItem" + std::to_string(c.hero);
        EXPECT_EQ(Label(item + "/Text"), c.status);
        auto* image = engine::GameObject::Find(item)->GetComponent<engine::Image>();
        EXPECT_EQ(image->sprite, c.unlocked ? selection.unlockedImage : selection.lockedImage);
    }
    // The bar is filled for a locked hero too, so its gun can be compared before buying.
    EXPECT_FLOAT_EQ(engine::GameObject::Find(std::string(HEROES) + "GunItems/GunItem3/Damage")
                        ->GetComponent<engine::Image>()->fillAmount(), WeaponOf(3).damage / 100.0f);

    // Pressing an open hero's item both chooses that hero and moves on to the skin screen, as a
    // successful unlock does.
    Press(std::string(HEROES) + "GunItems/GunItem1");
    EXPECT_EQ(ui->CurrentSelectedHero(), 1);
    EXPECT_TRUE(Shown(std::string(SCREENS) + "GunSkinStore"));

    // A locked hero's item tries the unlock, popup and all.
    Press(std::string(SKINS) + "BackButton");
    // 5000 - 1200 = 3800 is the amount the popup must name.
    ui->SetPlayerCash(1200);
    Press(std::string(HEROES) + "GunItems/GunItem2");
    EXPECT_EQ(Label(std::string(SCREENS) + "Popup/Panel/Body"), "You require further <b>3800</b> cash to unlock it!");
}

TEST_F(Heroes, TheControllerIsOneKeptInstance) {
    // The reference turns false once its object is destroyed, so it can be tested afterwards where
    // a plain pointer would dangle.
    engine::Ref<UserHeroController> second(&Make("SecondController").AddComponent<UserHeroController>());
    RunFrames(1);
    EXPECT_FALSE(second) << "a later controller destroys itself";
    EXPECT_EQ(UserHeroController::SharedInstance(), heroes);
    // Goes on to a mission by way of the skin screen and the level grid, so the scene change is
    // the one a player causes.
    OpenSkinScreen();
    Press(std::string(SKINS) + "NextButton");
    Press("UIManager/Canvas/LevelsMenu/Grid/1");
    ASSERT_TRUE(RunUntilScene(content::MISSION_SCENE, 2.0));
    EXPECT_EQ(UserHeroController::SharedInstance(), heroes) << "kept across the scene load";
    // Still holding every hero after the load shows that the instance kept its data, not just its
    // address.
    ASSERT_EQ(heroes->HeroCount(), static_cast<int>(data_.heroes.size()));
}

TEST_F(Heroes, AStoredHeroThatIsNoHeroOrLockedGivesTheStartHeroWithAWarning) {
    // Too high, negative, and a real hero who is still locked. All three must fall back to hero 0,
    // because a mission cannot start without a usable hero.
    for (int stored : {99, -3, 2}) {
        SCOPED_TRACE(stored);
        PlayerPrefs::SetInt("_selectedUserHero", stored);
        // Cleared for each value, so the warning found below belongs to this one.
        log_.Clear();
        EXPECT_EQ(heroes->HeroToFightWith(), 0);
        EXPECT_FALSE(log_.Texts(engine::LogLevel::Warning).empty());
    }
    PlayerPrefs::SetInt("_selectedUserHero", 99);
    // The screen has to cope with the same bad value on its own path: it opens on hero 0 and puts
    // that hero in as the choice.
    OpenHeroScreen();
    EXPECT_EQ(Selection().selectedHero, 0);
    EXPECT_TRUE(Model(0).activeSelf());
    EXPECT_EQ(ui->CurrentSelectedHero(), 0);
}

// The same tests' tools, with a setting under which no video ever becomes available.
class HeroesWithoutVideos : public Heroes {
protected:
    const char* VideoFill() const override { return "never"; }
};

TEST_F(HeroesWithoutVideos, WatchVideoWithNoVideoPaysNothingAndLeavesTheModelsHidden) {
    ui->SetPlayerCash(10);
    ShowHero(2);
    Press(std::string(HEROES) + "UnlockButton");
    Press(std::string(SCREENS) + "Popup/Panel/MiddleButton");
    // Time enough for a late video or reward to turn up, so the unchanged cash means that none
    // came.
    RunSeconds(3);
    EXPECT_FALSE(Shown(std::string(SCREENS) + "Popup"));
    EXPECT_EQ(ui->PlayerCash(), 10);
    // Unlike Cancel, asking for a video closes the popup without bringing the models back when
    // there is none to play.
    EXPECT_FALSE(repository->activeSelf());
    // They come back when the screen is next shown.
    Press(std::string(HEROES) + "BackButton");
    OpenHeroScreen();
    EXPECT_TRUE(repository->activeSelf());
}

TEST_F(Heroes, AWatchedVideoFromThePopupPaysTheVideoReward) {
    ui->SetPlayerCash(10);
    ShowHero(2);
    Press(std::string(HEROES) + "UnlockButton");
    Press(std::string(SCREENS) + "Popup/Panel/MiddleButton");
    EXPECT_TRUE(repository->activeSelf()) << "a video is on: the models come back";
    // The cash is checked only after the video is finished, as the reward is for watching it to
    // the end.
    FinishVideo();
    EXPECT_EQ(ui->PlayerCash(), 10 + 700) << "the game data's video reward";
}

// Counts that differ between the heroes' data, skins, models and toggles are a scene fault found as it is built.
class HeroesWithShortPrices : public Heroes {
protected:
    // Gives hero 3 two prices while the game has more gun skins than that. The data is changed
    // before the menu is built, which is when the mismatch is looked for.
    void ChangeTestData(GameData& data) override { data.heroes[3].stats.skinPrices = {100, 200}; }
};

TEST_F(HeroesWithShortPrices, AreReportedWhenTheMenuIsBuiltAndNeverReadPastTheEnd) {
    bool named = false;
    // Other errors may stand in the log as well, so it is enough that one of them names the hero
    // and both counts.
    for (const std::string& error : Errors()) named = named || error.find("hero 3: skinPrices holds 2 prices for " + std::to_string(data_.gunSkins.size()) + " gun skins") != std::string::npos;
    EXPECT_TRUE(named);
    // With two prices, index 5 lies past the end. The answer is -1, which cannot be mistaken for a
    // price, not a read outside the list.
    EXPECT_EQ(heroes->SkinPrice(3, 5), -1);
}

TEST_F(Heroes, AToggleGroupOfAnotherCountIsReported) {
    // Drops whatever building the menu logged, so the error found below comes from the screen made
    // here.
    log_.Clear();
    auto& screen = Make("OddScreen");
    // Held inactive until the toggle group is assigned, so the count is checked on a finished
    // screen.
    screen.SetActive(false);
    auto& group = Make("Toggles", &screen).AddComponent<engine::ToggleGroup>();
    // Two toggles against five heroes; heroes 2 to 4 would have none to switch on.
    for (int i = 0; i < 2; ++i) Make("Toggle" + std::to_string(i), &group.gameObject()).AddComponent<engine::Toggle>();
    auto& selection = screen.AddComponent<UserHeroSelection>();
    selection.tg = &group;
    screen.SetActive(true);
    bool named = false;
    for (const std::string& error : Errors()) named = named || error.find("2 toggles for 5 heroes") != std::string::npos;
    EXPECT_TRUE(named);
}

// A hero naming a weapon the shooter has none of is told as the game starts, by name, not found in a fight.
class HeroesWithAnUnknownWeapon : public Heroes {
protected:
    // Hero 1, named Scout, gets a weapon name that is in no slot of the shooter's kit.
    void ChangeTestData(GameData& data) override { data.heroes[1].stats.weapon = "Railgun"; }
};

TEST_F(HeroesWithAnUnknownWeapon, IsAnErrorNamingItAsTheMenuIsBuilt) {
    int named = 0;
    // The comparison yields 0 or 1 and is added up, so the final check demands exactly one report:
    // neither silence nor the same error repeated.
    for (const std::string& error : Errors()) named += error.find("hero Scout: weapon \"Railgun\"") != std::string::npos;
    EXPECT_EQ(named, 1);
}

}  // namespace
}  // namespace progression_tests
