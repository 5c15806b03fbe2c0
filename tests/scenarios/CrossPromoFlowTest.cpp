// The whole game's first and second start with a catalogue on the scripted
// transport, played by the autoplayer: the More Games list on the splash,
// its play button into the menu, a menu banner's store link and the exit
// dialog's promotions; the second start serves everything from the store
// and the picture cache.
#include <gtest/gtest.h>

#include <algorithm>

#include "autoplay/Autoplayer.h"
#include "crosspromo/CrossPromoManager.h"
#include "crosspromo/JsonTextForm.h"
#include "engine/core/Hash.h"
#include "engine/image/Png.h"
#include "support/GameFixture.h"
#include "support/TraceCapture.h"

namespace crosspromo_flow {
namespace {

using CrossPromoSDK::Json;

const std::string BASE = "https://promo.rezavazorod.com/outpoststrike/";

std::string GenreURL(int genre) { return BASE + "crossPromos.json?orderBy=\"gameGenre\"&equalTo=" + std::to_string(genre); }

std::vector<std::uint8_t> Picture() {
    engine::Texture2D texture(8, 4);
    for (int x = 0; x < 8; ++x) texture.SetPixel(x, 1, {250, 20, static_cast<std::uint8_t>(x * 30), 255});
    return engine::Png::Encode(texture);
}

// The hash of the picture as the game caches it (decoded and encoded again).
std::string CachedHash() { return engine::Sha1Hex(engine::Png::Encode(*engine::Png::Decode(Picture()).texture)); }

Json Record(int id) {
    auto image = [id](const char* slot) {
        return Json{{"imageURL", "https://img.test/" + std::to_string(id) + slot + ".png"}, {"hash", CachedHash()}};
    };
    return Json{{"_id", id},         {"_isEnabled", true}, {"androidID", "com.maker.game" + std::to_string(id)},
                {"appleID", ""},     {"gameName", "Game " + std::to_string(id)}, {"gameGenre", 3},
                {"bannerImage", image("b")}, {"listItemImage", image("l")}, {"iconImage", image("i")}};
}

std::string Answer(std::initializer_list<int> ids) {
    Json answer = Json::object();
    for (int id : ids) answer[std::to_string(id * 10)] = Record(id);
    return answer.dump();
}

class CrossPromoFlow : public testing_support::GameTest {
protected:
    void Script() {
        web().Respond(BASE + "version.json", "5");
        web().Respond(GenreURL(3), Answer({11, 12, 13}));
        web().Respond(GenreURL(4), Answer({14}));
        for (int id : {11, 12, 13, 14})
            for (const char* slot : {"b", "l", "i"}) web().Respond("https://img.test/" + std::to_string(id) + slot + ".png", Picture());
    }
    void Restart() {
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(Settings());
        web().SetUnscripted(engine::FakeTransport::Unscripted::Fail);
        web().SetAutoComplete(true);
        content::RegisterGameScenes(engine(), data_);
        engine().LoadFirstScene(content::SPLASH_SCENE);
    }
    /// Plays until the exit dialog has shown its promotions, at most two simulated minutes.
    void PlayUntilTheExitDialogShowed(testing_support::TraceCapture& trace) {
        autoplay::Autoplayer player(1);
        for (int frame = 0; frame < 120 * 60; ++frame) {
            player.Tick(engine());
            RunFrames(1);
            const auto lines = trace.OfKind("crosspromo");
            if (std::any_of(lines.begin(), lines.end(), [](const auto& l) { return l["message"] == "Exit Ad Displayed"; })) return;
        }
        ADD_FAILURE() << "the exit dialog never showed its promotions";
    }
    static std::vector<std::string> Urls(const testing_support::TraceCapture& trace) {
        std::vector<std::string> urls;
        for (const auto& line : trace.OfKind("url")) urls.push_back(line["url"]);
        return urls;
    }
    static int Activations(const testing_support::TraceCapture& trace, const std::string& object, bool active) {
        int count = 0;
        for (const auto& line : trace.OfKind("active"))
            if (line["object"] == object && line["active"] == active) ++count;
        return count;
    }
};

TEST_F(CrossPromoFlow, FirstAndSecondStartShowMoreGamesOnceAndOpenTheTappedGamesStorePages) {
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        testing_support::TraceCapture trace;
        if (start == 2) Restart();
        Script();
        PlayUntilTheExitDialogShowed(trace);

        EXPECT_EQ(Activations(trace, "MoreGamesPanel", true), 1) << "More Games shown once";
        EXPECT_EQ(Activations(trace, "CrossPromoMoreGames", false), 1) << "left by its play button";
        EXPECT_EQ(ActiveScene(), content::MENU_SCENE);
        // The menu's banner waits while the list covers the screen and comes when it is left.
        bool listUp = false, bannerWhileUp = false, bannerAfter = false;
        std::vector<nlohmann::json> lines = trace.OfKind("active");
        for (const auto& ad : trace.OfKind("ad")) lines.push_back(ad);
        std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a["frame"] < b["frame"]; });
        for (const auto& line : lines) {
            if (line["kind"] == "active" && line["object"] == "MoreGamesPanel" && line["active"] == true) listUp = true;
            if (line["kind"] == "active" && line["object"] == "CrossPromoMoreGames" && line["active"] == false) listUp = false;
            if (line["kind"] == "ad" && line["format"] == "banner" && line["action"] != "hide") (listUp ? bannerWhileUp : bannerAfter) = true;
        }
        EXPECT_FALSE(bannerWhileUp);
        EXPECT_TRUE(bannerAfter);
        auto* crossPromo = CrossPromoSDK::CrossPromoManager::SharedInstance();
        ASSERT_NE(crossPromo, nullptr);
        EXPECT_FALSE(crossPromo->IsMoreGamesDisplayed());

        const auto urls = Urls(trace);
        // Game 14 came with the second genre, after the first start had its list: it counts from the second.
        std::vector<std::string> games{"market://details?id=com.maker.game11", "market://details?id=com.maker.game12",
                                       "market://details?id=com.maker.game13"};
        if (start == 2) games.push_back("market://details?id=com.maker.game14");
        ASSERT_GE(urls.size(), 2u) << "a row, then a banner";
        for (const auto& url : {urls[0], urls[1]})
            EXPECT_NE(std::find(games.begin(), games.end(), url), games.end()) << url << ": a game of this run's list";
    }
    // The second start: the stored catalogue at an unchanged version, and the first start's pictures from the cache.
    const auto& started = web().StartedUrls();
    EXPECT_EQ(std::count(started.begin(), started.end(), BASE + "version.json"), 1);
    for (const auto& url : started) {
        EXPECT_EQ(url.find("crossPromos.json"), std::string::npos) << url;
        for (const char* cached : {"11l", "12l", "13l"}) EXPECT_EQ(url.find(cached), std::string::npos) << url;
    }
}

}  // namespace
}  // namespace crosspromo_flow
