// Gun skins through the skin screen's buttons: the fresh screen, buying short
// of cash and at the price, "Applied" moving between owned skins, where a
// skin goes on each hero's model, and stored choices that are no skin.
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "progression/SkinUnlocker.h"
#include "progression/UserGunSkinController.h"
#include "progression/UserHeroSelection.h"
#include "ProgressionFixture.h"

using engine::PlayerPrefs;
using progression::SkinUnlocker;
using progression::UserGunSkinController;
using progression::UserHeroSelection;

namespace progression_tests {
namespace {

// Works the skin screen as a player would: the tests press items and buttons by their path, then
// read the item labels, the stored keys and the texture on the hero's model. Skin takes an index
// into the screen's texture list without checking it, so callers stay within the skins that exist.
class GunSkins : public ProgressionTest {
protected:
    std::string Item(int skin) const { return std::string(SKINS) + "SkinImages/Skin" + std::to_string(skin); }
    std::string Status(int skin) const { return Label(Item(skin) + "/Status"); }
    std::string Price(int skin) const { return Label(Item(skin) + "/Price"); }
    std::shared_ptr<engine::Texture2D> Skin(int skin) const { return ui->gunnTextures[static_cast<std::size_t>(skin)]; }
    static std::vector<engine::Renderer*> Renderers(engine::GameObject& model) {
        return model.GetComponentsInChildren<engine::Renderer>(true);
    }
};

TEST_F(GunSkins, OwnershipKeysRunHeroAndSkinTogether) {
    // The word between the two numbers keeps pairs apart. Hero 1 with skin 23 and hero 12 with
    // skin 3 would share a key if the digits simply followed each other.
    EXPECT_EQ(UserGunSkinController::OwnershipKey(1, 3), "Gun1Skin3");
    EXPECT_EQ(UserGunSkinController::OwnershipKey(12, 0), "Gun12Skin0");
}

TEST_F(GunSkins, AFreshScreenShowsHeroZeroWithoutASkinAndEveryItemLockedAtItsPrice) {
    OpenSkinScreen();
    ASSERT_TRUE(Shown(std::string(SCREENS) + "GunSkinStore"));
    EXPECT_TRUE(Model(0).activeInHierarchy());
    // -1 stands for no skin chosen, as 0 is a real skin.
    EXPECT_EQ(ui->CurrentSelectedHeroSkin(), -1);
    for (engine::Renderer* renderer : Renderers(Model(0))) EXPECT_EQ(renderer->material().mainTexture(), nullptr);
    const std::vector<std::string> prices{"$1000", "$2000", "$1500", "$500", "$800", "$900"};
    // The counts must agree before the loop, which uses one index for both the prices and the
    // items on screen.
    ASSERT_EQ(ui->gunnTextures.size(), prices.size());
    for (std::size_t i = 0; i < prices.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Price(static_cast<int>(i)), prices[i]);
        EXPECT_EQ(Status(static_cast<int>(i)), "Locked");
    }
}

TEST_F(GunSkins, ShortOfCashThePopupAndNothingChangesAtThePriceTheSkinIsOwnedAndApplied) {
    // Skin 1 costs $2000, so this is 500 short, the figure the popup has to name.
    ui->SetPlayerCash(1500);
    OpenSkinScreen();
    // Pressing an unowned item only puts it on the model as a preview. Choosing it takes a
    // purchase.
    Press(Item(1));
    EXPECT_EQ(Model(0).GetComponentInChildren<engine::Renderer>()->material().mainTexture(), Skin(1)) << "on preview";
    EXPECT_EQ(ui->CurrentSelectedHeroSkin(), -1) << "previewing chooses nothing";
    ASSERT_TRUE(Shown(std::string(SKINS) + "BuySkinButton"));
    Press(std::string(SKINS) + "BuySkinButton");
    EXPECT_EQ(Label(std::string(SCREENS) + "Popup/Panel/Heading"), "Not Enough Cash!");
    EXPECT_EQ(Label(std::string(SCREENS) + "Popup/Panel/Body"), "You require further <b>500</b> cash to unlock it!");
    EXPECT_FALSE(repository->activeSelf());
    EXPECT_EQ(ui->PlayerCash(), 1500);
    // A refused purchase writes no key at all, not even a 0.
    EXPECT_FALSE(PlayerPrefs::HasKey("Gun0Skin1"));
    EXPECT_EQ(ui->CurrentSelectedHeroSkin(), -1);
    // Closing the popup brings the models back and keeps skin 1 on preview, so the buy button can
    // be pressed again below without picking the item anew.
    Press(std::string(SCREENS) + "Popup/Panel/LeftButton");
    EXPECT_TRUE(repository->activeSelf());

    // Exactly the price is enough: 2000 - 2000 leaves 0. A check for strictly more cash than the
    // price would refuse here.
    ui->SetPlayerCash(2000);
    log_.Clear();
    Press(std::string(SKINS) + "BuySkinButton");
    EXPECT_EQ(ui->PlayerCash(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Gun0Skin1"), 1);
    EXPECT_EQ(ui->CurrentSelectedHeroSkin(), 1);
    EXPECT_FALSE(Shown(std::string(SKINS) + "BuySkinButton"));
    EXPECT_EQ(Status(1), "Applied");
    EXPECT_EQ(Price(1), "");
    // The line joins the skin's number and the name of the model it went on, with no space after
    // the number.
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Message, "1Transform  : Hero0"));
    EXPECT_EQ(Status(0), "Locked") << "the others stay for sale";
}

// The screen hides the buy button once a skin is owned; an unlock that comes anyway (a second
// press in the same frame, a caller of its own) buys nothing and charges nothing.
TEST_F(GunSkins, UnlockingAnOwnedSkinAgainChargesNothing) {
    // After the $2000 purchase 3000 is left, enough to pay again. A repeated charge would
    // therefore go through and show as 1000, not be hidden by a lack of cash.
    ui->SetPlayerCash(5000);
    OpenSkinScreen();
    Press(Item(1));
    Press(std::string(SKINS) + "BuySkinButton");
    ASSERT_EQ(ui->PlayerCash(), 3000);
    ASSERT_EQ(PlayerPrefs::GetInt("Gun0Skin1"), 1);
    auto* skins = engine::GameObject::Find(std::string(SCREENS) + "GunSkinStore")->GetComponent<UserGunSkinController>();
    ASSERT_NE(skins, nullptr);
    // Called directly because the button is hidden by now and cannot be pressed.
    skins->unlockGunSkin();
    EXPECT_EQ(ui->PlayerCash(), 3000);
    EXPECT_EQ(PlayerPrefs::GetInt("Gun0Skin1"), 1);
    EXPECT_EQ(ui->CurrentSelectedHeroSkin(), 1);
    EXPECT_EQ(Status(1), "Applied");
}

TEST_F(GunSkins, AppliedMovesBetweenOwnedSkinsAndTheChoiceIsKeptOnTheNextVisit) {
    // Ownership is written straight to the stored keys before the screen opens. With two skins
    // owned and none chosen, both read "Apply".
    PlayerPrefs::SetInt("Gun0Skin2", 1);
    PlayerPrefs::SetInt("Gun0Skin4", 1);
    OpenSkinScreen();
    EXPECT_EQ(Status(2), "Apply");
    EXPECT_EQ(Status(4), "Apply");
    // For an owned skin one press is enough: it goes on the model and becomes the choice at once,
    // with no buy step.
    Press(Item(2));
    EXPECT_EQ(Status(2), "Applied");
    EXPECT_EQ(Status(4), "Apply");
    EXPECT_FALSE(Shown(std::string(SKINS) + "BuySkinButton")) << "an owned skin on preview hides the buy button";
    Press(Item(4));
    EXPECT_EQ(Status(2), "Apply");
    EXPECT_EQ(Status(4), "Applied");
    EXPECT_EQ(ui->CurrentSelectedHeroSkin(), 4);
    // Leaves an unowned skin on the model while skin 4 stays the choice, so the reopening below
    // can tell the two apart.
    Press(Item(0));
    EXPECT_EQ(Status(4), "Applied") << "previewing an unowned skin leaves the choice";
    EXPECT_TRUE(Shown(std::string(SKINS) + "BuySkinButton"));

    Press(std::string(SKINS) + "BackButton");
    EXPECT_FALSE(Model(0).activeSelf());
    OpenSkinScreen();
    EXPECT_EQ(Model(0).GetComponentInChildren<engine::Renderer>()->material().mainTexture(), Skin(4))
        << "the screen opens with the chosen skin, not the last preview";
}

TEST_F(GunSkins, HeroZerosSkinGoesOnEveryActivePartAndAnotherHerosOnlyOnItsModel) {
    engine::GameObject& zero = Model(0);
    const auto parts = Renderers(zero);
    ASSERT_GE(parts.size(), 3u) << "hero 0's gun is several parts";
    // A part switched off is not drawn, and keeps its own look.
    parts.back()->gameObject().SetActive(false);
    // The part was switched off before the screen opened, so neither opening it nor the preview
    // may touch that part.
    OpenSkinScreen();
    Press(Item(3));
    // Stops before the last part, the one switched off. Writing i + 1 < size() avoids subtracting
    // from an unsigned size.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) EXPECT_EQ(parts[i]->material().mainTexture(), Skin(3));
    EXPECT_EQ(parts.back()->material().mainTexture(), nullptr);

    Press(std::string(SKINS) + "BackButton");
    engine::GameObject& one = Model(1);
    // A child renderer on hero 1's model with a material of its own. If hero 0's rule of dressing
    // every active part applied here too, the skin would land on it.
    auto& sight = Make("Sight", &one).AddComponent<engine::Renderer>();
    sight.materials.emplace_back("Sight");
    ui->SetCurrentSelectedHero(1);
    OpenSkinScreen();
    EXPECT_TRUE(one.activeSelf());
    Press(Item(5));
    EXPECT_EQ(one.GetComponent<engine::Renderer>()->material().mainTexture(), Skin(5));
    EXPECT_EQ(sight.material().mainTexture(), nullptr) << "only the model's own renderer carries the gun";
}

TEST_F(GunSkins, ASkinBoughtForOneHeroIsOwnedByThatHeroOnly) {
    // More than enough cash, so the price for this hero plays no part in the result.
    ui->SetPlayerCash(10000);
    ui->SetCurrentSelectedHero(1);
    OpenSkinScreen();
    Press(Item(3));
    Press(std::string(SKINS) + "BuySkinButton");
    EXPECT_EQ(PlayerPrefs::GetInt("Gun1Skin3"), 1);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Message, "3Transform  : Hero1"));
    Press(std::string(SKINS) + "BackButton");
    ui->SetCurrentSelectedHero(0);
    OpenSkinScreen();
    // Hero 1's purchase is stored under Gun1Skin3 and hero 0 looks up Gun0Skin3, so the same skin
    // is still for sale here.
    EXPECT_EQ(Status(3), "Locked");
    EXPECT_EQ(Price(3), "$500");
}

TEST_F(GunSkins, AStoredSkinThatIsNoSkinIsNoneWithAWarning) {
    // There are six skins, numbered 0 to 5. Used as an index, 99 would read far past the texture
    // list.
    PlayerPrefs::SetInt("_selectedUserHeroSkin", 99);
    OpenSkinScreen();
    EXPECT_FALSE(log_.Texts(engine::LogLevel::Warning).empty());
    for (engine::Renderer* renderer : Renderers(Model(0))) EXPECT_EQ(renderer->material().mainTexture(), nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Status(i), "Locked");
    // Bad stored data is put up with: it is reported as a warning, never as an error.
    EXPECT_TRUE(Errors().empty());
}

// A hero chosen on the carousel refreshes the skin items of a skin screen on
// the carousel's own object, and those only: not a screen elsewhere, nor the
// items under another screen's container.
TEST_F(GunSkins, AHeroChosenRefreshesTheItemsOfTheSkinScreenOnTheCarouselsObjectOnly) {
    // The parts of a built screen that the test needs later. The selection stays null on a screen
    // without a carousel.
    struct Screen {
        UserHeroSelection* selection = nullptr;
        engine::Text* status = nullptr;
    };
    // Builds a skin screen with a single item, with or without a carousel on the same object.
    auto makeScreen = [&](const std::string& name, bool withCarousel) {
        auto& object = Make(name);
        // Kept inactive while it is put together, so the container and the status text are in
        // place before the screen comes up and fills its labels.
        object.SetActive(false);
        Screen screen;
        if (withCarousel) screen.selection = &object.AddComponent<UserHeroSelection>();
        auto& skins = object.AddComponent<UserGunSkinController>();
        auto& container = Make("Items", &object);
        skins.SkinImages = &container;
        auto& item = Make("Skin0", &container).AddComponent<SkinUnlocker>();
        item.statusText = &Make("Status", &item.gameObject()).AddComponent<engine::Text>();
        screen.status = item.statusText.get();
        object.SetActive(true);
        return screen;
    };
    const Screen both = makeScreen("CarouselAndSkins", true);
    const Screen alone = makeScreen("SkinsAlone", false);
    // Both start as locked, so a changed label later can only come from a refresh.
    ASSERT_EQ(both.status->text, "Locked");
    ASSERT_EQ(alone.status->text, "Locked");

    // Writing the key changes no label by itself. Both screens would read "Apply" if refreshed
    // now, so the one still reading "Locked" was left alone.
    PlayerPrefs::SetInt("Gun0Skin0", 1);
    both.selection->OnSelectedHeroClicked(0);
    EXPECT_EQ(both.status->text, "Apply");
    EXPECT_EQ(alone.status->text, "Locked");
}

}  // namespace
}  // namespace progression_tests
