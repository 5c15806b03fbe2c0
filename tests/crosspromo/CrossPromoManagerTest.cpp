// The manager's selection walks and registrations with the views on screen:
// banners, the exit dialog's slots, the More Games list and its display
// protocol, the icon and the interstitial, and the store links they open.
#include <algorithm>
#include <fstream>
#include <set>

#include "content/CrossPromoContent.h"
#include "crosspromo/CrossPromoFixture.h"
#include "crosspromo/StoreLink.h"
#include "crosspromo/Utility.h"
#include "crosspromo/views/CrossPromoBannerAdView.h"
#include "crosspromo/views/CrossPromoExitAdView.h"
#include "crosspromo/views/CrossPromoIconAdView.h"
#include "crosspromo/views/CrossPromoInterstitialAdView.h"
#include "crosspromo/views/CrossPromoListView.h"
#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "engine/ui/RectTransform.h"
#include "support/TraceCapture.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Text.h"
#include "engine/scene/Resources.h"
#include "engine/scene/World.h"
#include "platform/tween/Tween.h"

using data::Banner;

namespace crosspromo_test {
namespace {

using namespace CrossPromoSDK;

// Goes through the same dictionary parsing as a server record, so Model(3) gets the name "Game 3",
// the AndroidID "com.maker.game3" and pictures at PictureURL(3, slot).
CrossPromoModel Model(std::int64_t id) { return CrossPromoModel::CreateObjectFromDictionary(Record(id, "Game " + std::to_string(id))); }

// Keeps the given order, which the tests of the selection walks rely on, and does not drop
// duplicates.
std::vector<CrossPromoModel> Models(std::initializer_list<std::int64_t> ids) {
    std::vector<CrossPromoModel> models;
    for (auto id : ids) models.push_back(Model(id));
    return models;
}

/// A picture view as the templates make one: image, loader, the view, and a text label child.
template <class View>
View& MakeView(engine::GameObject& object) {
    // The three components sit on one object and are joined by plain pointers: the view uses the
    // loader, the loader fills the image. The label goes on a child, so GetComponentInChildren can
    // tell whether it is still there once the picture has arrived.
    auto& image = object.AddComponent<engine::Image>();
    auto& loader = object.AddComponent<LazyImageLoader>();
    loader.image = &image;
    auto& view = object.AddComponent<View>();
    view.smartImage = &loader;
    engine::GameObject::Create("Text", &object).AddComponent<engine::Text>().text = "More games";
    return view;
}

/// The exit dialog's face to its slots, as the game's dialog offers it.
class Dialog : public engine::Behaviour, public ExitDialogShownSource {
public:
    // A test raises this by hand to stand for the dialog opening. The slots are made as children
    // of the dialog's object.
    engine::Event<> shown;
    engine::Event<>& ExitDialogShown() override { return shown; }
};

// Puts the catalogue straight into the manager, so no test here calls Init or waits for a genre
// answer. The views then choose from it, and their picture requests go to the scripted transport,
// where answers need frames to arrive.
class Promotions : public CrossPromoTest {
protected:
    void SetUp() override {
        CrossPromoTest::SetUp();
        web().SetAutoComplete(true);
        // Games 1 to 7 have a picture for each of the three slots and the own game has a list
        // picture. An ID outside these, such as 9, gets no answer, which a test uses for a row
        // that never finishes loading.
        for (std::int64_t id = 1; id <= 7; ++id)
            for (const char* slot : {"banner", "listItem", "icon"}) web().Respond(PictureURL(id, slot), PictureBytes());
        web().Respond(PictureURL(ownID, "listItem"), PictureBytes());
    }
    // Replaces the whole catalogue and tells no view. A banner already on screen has to be
    // switched off and on to choose from the new one.
    void Catalogue(std::vector<CrossPromoModel> models) { manager->crossPromoAds = std::move(models); }
    // The banner makes its choice while Build runs, so call Catalogue first. With no catalogue
    // set, the returned view has no Model.
    CrossPromoBannerAdView& Banner(const std::string& name) {
        CrossPromoBannerAdView* view = nullptr;
        Build([&] { view = &MakeView<CrossPromoBannerAdView>(Make(name)); });
        return *view;
    }
    // Links gather here for the whole life of the engine, so tests look at back() or compare
    // sizes. Do not hold the reference across Restart, which destroys the engine.
    const std::vector<std::string>& Opened() { return engine().application().openedUrls(); }
};

TEST_F(Promotions, TheOwnGameAloneGivesNoBannerNoExitSlotAndAListThatNeverGetsReady) {
    // The own ID is 1000, which the fixture also writes to configuration->crossPromoID. The
    // catalogue is therefore not empty, yet it has no game that may be promoted.
    Catalogue({Model(ownID)});
    auto& banner = Banner("Banner");
    EXPECT_FALSE(banner.gameObject().activeSelf());
    Dialog* dialog = nullptr;
    std::vector<engine::Ref<engine::GameObject>> slots;
    Build([&] {
        dialog = &Make("ExitDialog").AddComponent<Dialog>();
        for (int i = 0; i < 4; ++i) slots.emplace_back(&MakeView<CrossPromoExitAdView>(Make("Slot", &dialog->gameObject())).gameObject());
    });
    manager->CacheExitCrossPromos(slots);
    for (auto& slot : slots) EXPECT_FALSE(slot->activeSelf());

    // The list view is built from templates, so they must be registered before CacheListView is
    // called.
    content::RegisterCrossPromoTemplates(engine());
    manager->CacheListView();
    ASSERT_NE(manager->ListView(), nullptr) << "created, with no rows";
    EXPECT_TRUE(manager->ListView()->listItemViews.empty());
    // Gives any loading time to finish, so the refusal below comes from the lack of rows and not
    // from asking too early.
    RunFrames(3);
    EXPECT_FALSE(manager->ShowMoreGamesIfLoaded());
}

TEST_F(Promotions, BannersShowDifferentGamesAndASurplusBannerHides) {
    Catalogue(Models({1, 2, 3}));
    auto& first = Banner("First");
    auto& second = Banner("Second");
    ASSERT_TRUE(first.Model && second.Model);
    EXPECT_NE(first.Model->ID, second.Model->ID);

    // Both banners are switched off before either comes back, so both registrations are released
    // and the two choose afresh from games 1 and 2. The third banner then finds both games taken
    // and hides.
    Catalogue(Models({1, 2}));
    first.gameObject().SetActive(false);
    second.gameObject().SetActive(false);
    first.gameObject().SetActive(true);
    second.gameObject().SetActive(true);
    auto& third = Banner("Third");
    EXPECT_TRUE(first.gameObject().activeSelf() && second.gameObject().activeSelf());
    EXPECT_FALSE(third.gameObject().activeSelf()) << "two games for three banners";
    EXPECT_EQ(manager->BannerIDs().size(), 2u);
}

TEST_F(Promotions, BannersDestroyedWithTheirSceneGiveTheirGamesBack) {
    Catalogue(Models({1, 2, 3}));
    // If the destroyed banners kept their registrations, two of the three games would stay taken,
    // the second new banner would find none left and hide, and BannerIDs would hold more than two
    // entries.
    engine::Destroy(Banner("First").gameObject());
    engine::Destroy(Banner("Second").gameObject());
    auto& first = Banner("First");
    auto& second = Banner("Second");
    EXPECT_TRUE(first.gameObject().activeSelf() && second.gameObject().activeSelf());
    EXPECT_EQ(manager->BannerIDs().size(), 2u);
}

TEST_F(Promotions, ABannerShowsWhenItsPictureArrivesAndATapMovesItOnAndOpensTheStore) {
    Catalogue(Models({1, 2, 3, 4, 5}));
    auto& banner = Banner("Banner");
    ASSERT_TRUE(banner.Model);
    int shown = 0;
    // Adding the handler after the banner is built is early enough, because the picture arrives in
    // a later frame.
    banner.OnCrossPromoBannerShown.Add([&](CrossPromoModel) { ++shown; });
    EXPECT_NE(banner.gameObject().GetComponentInChildren<engine::Text>(), nullptr) << "the label stands in for the picture";
    RunFrames(2);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(banner.gameObject().GetComponentInChildren<engine::Text>(), nullptr) << "the picture replaces the label";

    // A copy, because the tap replaces banner.Model with the next game while the store link must
    // still be that of the game tapped.
    const auto tapped = *banner.Model;
    // Fixes the random sequence, so the choice made after the tap is the same on each run.
    engine::Random::InitState(3);
    banner.OnClickAd();
    EXPECT_EQ(Opened().back(), "market://details?id=" + tapped.AndroidID);
    ASSERT_TRUE(banner.Model);
    // Exactly one entry: the tap must release the old registration as well as add the new one, or
    // BannerIDs would grow with each tap.
    EXPECT_EQ(manager->BannerIDs(), (std::vector<std::int64_t>{banner.Model->ID})) << "registered under its new game";
}

TEST_F(Promotions, WithTheRemoteSwitchOffBannersAndExitSlotsStayHidden) {
    // The manager's remoteSwitch callback reads this member when it is called, so changing it
    // after Start still takes effect.
    remoteSwitch = false;
    Catalogue(Models({1, 2}));
    auto& banner = Banner("Banner");
    RunFrames(1);
    EXPECT_FALSE(banner.gameObject().activeSelf());
    EXPECT_TRUE(manager->BannerIDs().empty()) << "leaving released its registration";
    banner.gameObject().SetActive(true);  // its screen shown again
    RunFrames(1);
    EXPECT_FALSE(banner.gameObject().activeSelf());

    Dialog* dialog = nullptr;
    std::vector<engine::Ref<engine::GameObject>> slots;
    Build([&] {
        dialog = &Make("ExitDialog").AddComponent<Dialog>();
        slots.emplace_back(&MakeView<CrossPromoExitAdView>(Make("Slot", &dialog->gameObject())).gameObject());
    });
    // The slot gets a frame to hide itself before it is prepared. Two games are free for it, so a
    // preparation that ignored the switch would show it again.
    RunFrames(1);
    manager->CacheExitCrossPromos(slots);
    EXPECT_FALSE(slots[0]->activeSelf()) << "a later preparation keeps it hidden too";
}

TEST_F(Promotions, FourExitSlotsAndTwoGamesFillTwoSlotsInWalkOrder) {
    Catalogue(Models({ownID, 1, 2}));
    Dialog* dialog = nullptr;
    std::vector<engine::Ref<engine::GameObject>> slots;
    std::vector<CrossPromoExitAdView*> views;
    Build([&] {
        dialog = &Make("ExitDialog").AddComponent<Dialog>();
        for (int i = 0; i < 4; ++i) {
            auto& view = MakeView<CrossPromoExitAdView>(Make("Slot", &dialog->gameObject()));
            // The title points at the label child, so the name can be checked straight after
            // preparation, with no frame run and no picture loaded.
            view.gameTitle = view.gameObject().GetComponentInChildren<engine::Text>();
            views.push_back(&view);
            slots.emplace_back(&view.gameObject());
        }
    });
    testing_support::TraceCapture trace;
    manager->CacheExitCrossPromos(slots);
    ASSERT_TRUE(views[0]->Model && views[1]->Model);
    EXPECT_EQ(views[0]->gameTitle->text, views[0]->Model->GameName) << "before the picture arrives";
    // Compared as a set, since which of the two games comes first is not fixed. The own game leads
    // the catalogue and must be passed over without using up a slot.
    std::set<std::int64_t> shownIDs{views[0]->Model->ID, views[1]->Model->ID};
    EXPECT_EQ(shownIDs, (std::set<std::int64_t>{1, 2}));
    EXPECT_FALSE(slots[2]->activeSelf());
    EXPECT_FALSE(slots[3]->activeSelf());

    dialog->shown.Invoke();
    dialog->shown.Invoke();
    // Counts over the whole trace each time, so the totals add up: two slots give 2 after the
    // first showing, still 2 after the second, and 4 once the slots are prepared and shown again.
    auto displayed = [&] {
        const auto lines = trace.OfKind("crosspromo");
        return std::count_if(lines.begin(), lines.end(), [](const auto& l) { return l["message"] == "Exit Ad Displayed"; });
    };
    EXPECT_EQ(displayed(), 2) << "once per slot, on the first showing only";

    views[1]->OnClickAd();
    EXPECT_EQ(Opened().back(), "market://details?id=" + views[1]->Model->AndroidID);
    manager->CacheExitCrossPromos(slots);
    dialog->shown.Invoke();
    EXPECT_EQ(displayed(), 4) << "prepared again, reported again";
}

TEST_F(Promotions, SevenGamesGiveFiveConsecutiveRowsThatWrap) {
    std::vector<std::int64_t> ids{1, 2, 3, ownID, 4, 5, 6, 7};
    // Collects the distinct row lists over twelve seeds. The final check needs at least three of
    // them, so a walk that began at the same game each time would fail.
    std::set<std::vector<std::int64_t>> seen;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        engine::Random::InitState(seed);
        Catalogue(Models({1, 2, 3, ownID, 4, 5, 6, 7}));
        const auto rows = manager->GetListCrossPromos();
        ASSERT_TRUE(rows);
        const auto got = IDs(*rows);
        ASSERT_EQ(got.size(), 5u);
        // Consecutive in catalogue order, the own game skipped, wrapping from the end to the start.
        auto at = std::find(ids.begin(), ids.end(), got[0]) - ids.begin();
        for (std::size_t i = 1; i < got.size(); ++i) {
            // Steps to the next index modulo 8 and steps again if it lands on the own game at
            // index 3. Rows starting at 3 must be 3, 4, 5, 6, 7; rows starting at 6 must wrap to
            // 6, 7, 1, 2, 3.
            do at = (at + 1) % static_cast<long>(ids.size());
            while (ids[static_cast<std::size_t>(at)] == ownID);
            EXPECT_EQ(got[i], ids[static_cast<std::size_t>(at)]);
        }
        seen.insert(got);
    }
    EXPECT_GT(seen.size(), 2u) << "the start is random";
}

TEST_F(Promotions, TheMoreGamesListIsReadyWhenEveryRowIsCachedThenShownOnceAndLeftByPlay) {
    content::RegisterCrossPromoTemplates(engine());
    Catalogue(Models({1, 2, 3}));
    // Set before CacheListView so that the picture is in place when the list is built; it appears
    // as the sprite of localGameBG once the list is shown.
    configuration->moreGamesLocalImage = content::MakeOwnGamePicture();
    int displayed = 0, played = 0;
    manager->OnMoreGamesDisplayed.Add([&] { ++displayed; });
    manager->OnMoreGamesPlayGameClicked.Add([&] { ++played; });
    manager->CacheListView();
    auto* list = manager->ListView();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->listItemViews.size(), 3u);
    for (const auto& row : list->listItemViews) {
        EXPECT_EQ(row->gameObject().name(), std::to_string(row->Model->ID));
        EXPECT_EQ(row->GetComponent<engine::RectTransform>()->sizeDelta(), glm::vec2(0, 350));
        EXPECT_FALSE(row->image->enabled()) << "hidden until shown";
    }
    // Asking too early returns false and leaves the list undisplayed. The same call succeeds after
    // the frames that bring the three pictures.
    EXPECT_FALSE(manager->ShowMoreGamesIfLoaded()) << "pictures still on their way";
    EXPECT_FALSE(manager->IsMoreGamesDisplayed());
    RunFrames(2);
    EXPECT_TRUE(manager->isCrossPromoListCached);
    EXPECT_TRUE(manager->ShowMoreGamesIfLoaded());
    EXPECT_TRUE(manager->IsMoreGamesDisplayed());
    EXPECT_EQ(displayed, 1);
    EXPECT_NE(list->localGameBG->sprite, nullptr) << "the own picture";
    for (const auto& row : list->listItemViews) EXPECT_TRUE(row->image->enabled());

    // A tap on a row opens that row's game and leaves the list up; OnPlayGameClicked is what hides
    // it, and the manager passes that on through OnMoreGamesPlayGameClicked.
    list->listItemViews[1]->OnClickAd();
    EXPECT_EQ(Opened().back(), "market://details?id=" + list->listItemViews[1]->Model->AndroidID);
    EXPECT_TRUE(manager->IsMoreGamesDisplayed()) << "the list stays up";
    list->OnPlayGameClicked();
    EXPECT_EQ(played, 1);
    EXPECT_FALSE(manager->IsMoreGamesDisplayed());
    EXPECT_FALSE(list->gameObject().activeSelf());
}

TEST_F(Promotions, AListOfCachedPicturesIsReadyInsideInitAndOneRowNeverIs) {
    content::RegisterCrossPromoTemplates(engine());
    Catalogue(Models({1, 2}));
    manager->CacheListView();
    RunFrames(2);
    // The next start: the same pictures, now with their cache hashes in the catalogue.
    std::vector<CrossPromoModel> cached = Models({1, 2});
    // The hash is taken from the files that the frames above downloaded, so this must follow them.
    // Restart keeps the data folder, and the next engine finds the same files there.
    for (auto& model : cached) model.ListItemImage.Hash = Utility::GetSHA1Hash(Utility::GetImageDownloadPath(model.ListItemImage.ImageName));
    Restart();
    content::RegisterCrossPromoTemplates(engine());
    Catalogue(cached);
    manager->CacheListView();
    // No frame has run since CacheListView, so the rows must have reported from the cache during
    // the call itself.
    EXPECT_TRUE(manager->isCrossPromoListCached) << "within CacheListView";

    Restart();
    content::RegisterCrossPromoTemplates(engine());
    web().SetAutoComplete(true);
    // The picture is served, so what keeps this list from being ready is its single row and not a
    // missing download.
    web().Respond(PictureURL(1, "listItem"), PictureBytes());
    Catalogue(Models({1}));
    manager->CacheListView();
    RunFrames(3);
    EXPECT_FALSE(manager->isCrossPromoListCached);
}

// Rows whose pictures are in the cache report at once; a row after them still waiting for its
// picture keeps the list from being ready, as a row whose picture never comes does.
TEST_F(Promotions, CachedRowsBeforeARowStillLoadingDoNotMakeTheListReady) {
    content::RegisterCrossPromoTemplates(engine());
    std::vector<CrossPromoModel> rows = Models({1, 2});
    // Added before the loop below takes the addresses of the first two rows, since growing the
    // vector could move them.
    rows.push_back(Model(9));  // its picture is never answered
    ASSERT_TRUE(Utility::CreateDirectoryIfNotExists());
    for (CrossPromoModel* model : {&rows[0], &rows[1]}) {
        const std::string path = Utility::GetImageDownloadPath(model->ListItemImage.ImageName);
        const auto png = PictureBytes();
        // The stream is a temporary, closed at the end of this statement. The bytes are therefore
        // on disk before the next line hashes the file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        model->ListItemImage.Hash = Utility::GetSHA1Hash(path);
    }
    auto* object = Utility::CreateChildUI(engine::Resources::LoadTemplate(Constants::LIST_VIEW_PREFAB_PATH), manager->transform());
    auto* list = object->GetComponent<CrossPromoListView>();
    int ready = 0;
    // Added before InitAd because cached rows report inside that call; a later handler could miss
    // a wrong early signal. Here two of three rows report, so the count stops at 2 and the event
    // must not fire.
    list->OnCrossPromoListCached.Add([&] { ++ready; });
    list->InitAd(rows);
    RunFrames(3);
    EXPECT_EQ(list->cachedCount, 2);
    EXPECT_EQ(ready, 0);
}

TEST_F(Promotions, TheIconPulsesAndATapReportsOneClickAndOpensItsFixedGame) {
    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> clicks;
    // Kept as optionals so that a type that is present can be told from a location that was not
    // given.
    manager->reportClick = [&](const auto& type, const auto& location) { clicks.emplace_back(type, location); };
    CrossPromoIconAdView* icon = nullptr;
    Build([&] {
        icon = &MakeView<CrossPromoIconAdView>(Make("Icon"));
        // The icon's game is set on the view itself, so it works here with no catalogue at all.
        icon->promotedApplicationID = "com.maker.robots";
    });
    EXPECT_EQ(platform::tween::Count(icon->gameObject()), 1u);
    icon->OnClickAd();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].first, std::optional<std::string>(""));
    EXPECT_EQ(clicks[0].second, std::nullopt);
    EXPECT_EQ(Opened().back(), "market://details?id=com.maker.robots");
}

TEST_F(Promotions, TheInterstitialClosesOnTheBackKeyAndOnATapBeforeTheStore) {
    EXPECT_FALSE(manager->ShowInterstitial());
    for (bool tap : {false, true}) {
        CrossPromoInterstitialAdView* view = nullptr;
        Build([&] { view = &MakeView<CrossPromoInterstitialAdView>(Make("Interstitial")); });
        const auto model = Model(3);
        view->InitAd(&model);
        std::vector<std::string> order;
        view->OnCrossPromoInterClosed.Add([&](bool clicked) { order.push_back(clicked ? "closed by tap" : "closed"); });
        // Closing destroys the object and leaves the view pointer dangling. The Ref turns false
        // instead, so it is what gets checked afterwards.
        engine::Ref<engine::GameObject> object(&view->gameObject());
        // Links from an earlier round remain in the list, so each round compares with its own
        // starting size: the back key adds none, the tap adds one.
        const std::size_t before = Opened().size();
        if (tap) {
            view->OnClickAd();
        } else {
            // The back key is handled in the next frame, whereas OnClickAd closes the view within
            // the call.
            PressBack();
            RunFrames(1);
        }
        EXPECT_EQ(order, std::vector<std::string>{tap ? "closed by tap" : "closed"});
        EXPECT_FALSE(object);
        EXPECT_EQ(Opened().size(), before + (tap ? 1u : 0u));
    }
}

TEST_F(Promotions, AViewWithoutAPromotionOpensNothingAndABadIdentifierGivesNoLink) {
    CrossPromoBannerAdView* banner = nullptr;
    Build([&] { banner = &MakeView<CrossPromoBannerAdView>(Make("Banner")); });
    banner->OnClickAd();
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Message, "Ad Data Null in OnClickAd"));

    auto hostile = Model(4);
    // The "&" would start a second parameter in the market link's query, so the identifier is
    // refused as a whole and no link is opened.
    hostile.AndroidID = "com.x&referrer=evil";
    Catalogue({hostile});
    // The banner was built with no catalogue, so it must be switched off and on to choose the new
    // model.
    banner->gameObject().SetActive(false);
    banner->gameObject().SetActive(true);
    ASSERT_TRUE(banner->Model);
    int clicked = 0;
    banner->OnCrossPromoBannerClicked.Add([&](CrossPromoModel) { ++clicked; });
    banner->OnClickAd();
    EXPECT_TRUE(Opened().empty());
    // The click event is still raised when no link can be made, so a listener must not take it as
    // proof that the store opened.
    EXPECT_EQ(clicked, 1);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "not an application identifier"));
}

TEST(StoreLink, OnlyTheStoresFormOfAnApplicationIdentifierMakesALink) {
    // Accepted names have at least two parts joined by dots, each starting with a letter;
    // capitals, digits and underscores may follow. The rejected ones each break this, with a
    // single part, an empty part, a leading digit or underscore, or a character outside the set.
    for (const char* good : {"com.maker.game", "a.b", "com.Maker_2.x9"}) EXPECT_TRUE(IsApplicationIdentifier(good)) << good;
    for (const char* bad : {"", "game", "com..game", ".com.game", "com.game.", "com.9game", "com.ga me", "com.game&x=1",
                            "com.game/../x", "com.g\xC3\xA9me", "com._game"})
        EXPECT_FALSE(IsApplicationIdentifier(bad)) << bad;
    // The shape is valid, as "a.b" shows, so length alone rules this out: 2 + 149 = 151
    // characters.
    EXPECT_FALSE(IsApplicationIdentifier("a." + std::string(149, 'b')));
}

}  // namespace
}  // namespace crosspromo_test
