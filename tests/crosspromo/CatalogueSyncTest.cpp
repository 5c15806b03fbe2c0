// The catalogue sync at each start, on the scripted transport: the version
// rule, the primary genre, the remaining and fallback batches, and what is
// stored (encrypted) after each path; every start answers exactly once.
#include <filesystem>
#include <fstream>

#include "crosspromo/CatalogueText.h"
#include "crosspromo/Utility.h"
#include "engine/prefs/PlayerPrefs.h"
#include "crosspromo/CrossPromoFixture.h"

namespace crosspromo_test {
namespace {

using G = GameGenreType;

// Plays the loader's start against scripted answers: a test scripts the transport, calls Init,
// then completes requests by hand or automatically while frames run. The version is asked for
// first and decides between the stored catalogue and a download of the primary genre, whose games
// are handed out before the other genres are merged into the store. Two keys track progress:
// TEMP_VERSION_KEY holds the version while a download is unfinished, and VERSION_KEY takes it once
// the catalogue is complete. Stored preferences outlive Restart, which lets a test check what a
// later start makes of them.
class CatalogueSync : public CrossPromoTest {
protected:
    /// Answers every scripted request as it comes, for flows whose order does not matter.
    void AnswerAll() { web().SetAutoComplete(true); }
    /// A complete catalogue of version 7 stored by an earlier start.
    void StoreCatalogue(const std::string& text, int version = 7) {
        SecurePlayerPrefs::SetString(Constants::LOCAL_CROSS_KEY, text, true);
        SecurePlayerPrefs::SetInt(Constants::VERSION_KEY, version, true);
    }
    std::size_t Requests() { return web().StartedUrls().size(); }
};

// Requests are completed one at a time, with a frame after each, so that the stored state between
// two answers can be checked.
TEST_F(CatalogueSync, FirstStartStoresThePrimaryGenreThenMergesTheOthersInFront) {
    std::filesystem::create_directories(CrossPromoSDK::Utility::GetCacheFolder());
    // A leftover picture gives the cache folder something to lose when the version turns out to be
    // new.
    std::ofstream(CrossPromoSDK::Utility::GetImageDownloadPath("9_banner")) << "old";
    web().Respond(VERSION_URL, "7");
    web().Respond(GenreURL(G::Action), Answer({Record(1, "Tank War"), Record(2), Record(3)}));
    web().Respond(GenreURL(G::Fighting), Answer({Record(4)}));
    web().Respond(GenreURL(G::Sports), Answer({Record(5), Record(6)}));
    Init();
    ASSERT_TRUE(web().Complete(VERSION_URL));
    RunFrames(1);
    EXPECT_FALSE(std::filesystem::exists(CrossPromoSDK::Utility::GetCacheFolder())) << "a new version empties the picture cache";
    ASSERT_TRUE(web().Complete(GenreURL(G::Action)));
    RunFrames(1);

    EXPECT_EQ(answers, 1);
    EXPECT_EQ(Received(), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(StoredInt(Constants::TEMP_VERSION_KEY), 7);
    EXPECT_EQ(StoredInt(Constants::VERSION_KEY), -99) << "not complete yet";
    const std::string primary = Stored(Constants::LOCAL_CROSS_KEY);
    EXPECT_EQ(primary.front(), '[');
    EXPECT_NE(primary.find("\"gameName\":\"Tank War\""), std::string::npos);
    // Reads the raw entry through PlayerPrefs, past the decryption, and looks for a piece of the
    // game name that the decrypted text above does contain.
    EXPECT_EQ(engine::PlayerPrefs::GetString(std::string(Constants::LOCAL_CROSS_KEY), "").find("Tank"), std::string::npos)
        << "stored encrypted";
    EXPECT_EQ(web().PendingUrls(), (std::vector<std::string>{GenreURL(G::Fighting), GenreURL(G::Sports)}))
        << "the other genres go out together, in the frame the primary one arrived";

    // Sports was requested after Fighting but is answered first, so the merged order 5, 6, 4 can
    // only come from arrival and not from the order of the requests.
    ASSERT_TRUE(web().Complete(GenreURL(G::Sports)));
    RunFrames(1);
    EXPECT_EQ(StoredInt(Constants::VERSION_KEY), -99) << "one query still out";
    ASSERT_TRUE(web().Complete(GenreURL(G::Fighting)));
    RunFrames(1);
    EXPECT_EQ(IDs(CrossPromoSDK::CatalogueText::ParseData(Stored(Constants::LOCAL_CROSS_KEY))),
              (std::vector<std::int64_t>{5, 6, 4, 1, 2, 3}))
        << "in order of arrival, in front of the primary genre";
    EXPECT_EQ(StoredInt(Constants::VERSION_KEY), 7);
    EXPECT_EQ(Received(), (std::vector<std::int64_t>{1, 2, 3})) << "merged genres count from the next start";
    EXPECT_FALSE(LoaderAlive()) << "three games: no fallback, the loader ends";
    EXPECT_FALSE(SecurePlayerPrefs::HasKey(Constants::TEMP_VERSION_KEY));
    EXPECT_EQ(answers, 1);
}

TEST_F(CatalogueSync, ASecondStartWithTheSameVersionMakesOneRequest) {
    // Record 6 is disabled, so two games are left. That is fewer than three, yet at an unchanged
    // version no fallback genre is requested.
    StoreCatalogue("[" + Record(5).dump() + "," + Record(6, "Off", false).dump() + "," + Record(1).dump() + "]");
    web().Respond(VERSION_URL, "7");
    AnswerAll();
    Init();
    RunFrames(3);
    EXPECT_EQ(web().StartedUrls(), (std::vector<std::string>{VERSION_URL}));
    EXPECT_EQ(Received(), (std::vector<std::int64_t>{5, 1})) << "enabled records, stored order";
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(LoaderAlive());
}

TEST_F(CatalogueSync, ASingleGenrePromotesTheVersionAtOnceAndAThinCatalogueFetchesFallbacks) {
    // The genre list is changed before Restart so that the new start runs with Action alone. With
    // no other genre to wait for, the version moves to VERSION_KEY as soon as the primary answer
    // is stored.
    genres = {G::Action};
    Restart();
    web().Respond(VERSION_URL, "3");
    web().Respond(GenreURL(G::Action), Answer({Record(1), Record(2)}));
    web().Respond(GenreURL(G::Adventure), Answer({Record(8)}));
    AnswerAll();
    Init();
    RunFrames(2);
    EXPECT_EQ(Received(), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(StoredInt(Constants::VERSION_KEY), 3);
    EXPECT_EQ(web().StartedUrls().back(), GenreURL(G::Adventure)) << "two games are fewer than three";
    RunFrames(1);
    EXPECT_EQ(IDs(CrossPromoSDK::CatalogueText::ParseData(Stored(Constants::LOCAL_CROSS_KEY))),
              (std::vector<std::int64_t>{8, 1, 2}));
    EXPECT_TRUE(LoaderAlive()) << "after a fallback batch the loader stays idle";
}

TEST_F(CatalogueSync, AnEmptyPrimaryGenreIsStoredAsAnEmptyArray) {
    web().Respond(VERSION_URL, "2");
    web().Respond(GenreURL(G::Action), "{}");
    web().Respond(GenreURL(G::Fighting), "{}");
    web().Respond(GenreURL(G::Sports), Answer({Record(4)}));
    // The primary genre and the remaining batch bring one game between them, which is below three,
    // so this fallback is fetched as well.
    web().Respond(GenreURL(G::Adventure), Answer({Record(9)}));
    AnswerAll();
    Init();
    // Two frames cover the version and the primary answer; the three further frames below let the
    // remaining batch and then the fallback arrive.
    RunFrames(2);
    EXPECT_EQ(Received(), std::vector<std::int64_t>{});
    EXPECT_EQ(answers, 1);
    RunFrames(3);
    // Each batch is inserted at the front: the remaining one turns [] into 4, and the fallback
    // then puts 9 before it.
    EXPECT_EQ(IDs(CrossPromoSDK::CatalogueText::ParseData(Stored(Constants::LOCAL_CROSS_KEY))),
              (std::vector<std::int64_t>{9, 4}))
        << "the fallback genre after the remaining batch, in front";
}

TEST_F(CatalogueSync, WithoutNetworkNothingStoredChanges) {
    const std::string catalogue = "[" + Record(5).dump() + "]";
    StoreCatalogue(catalogue, 6);
    web().SetUnscripted(engine::FakeTransport::Unscripted::Fail);
    AnswerAll();
    Init();
    RunFrames(3);
    EXPECT_EQ(answers, 1);
    // The stored record 5 is not handed out in place of the failed download; the answer is an
    // empty list.
    EXPECT_EQ(Received(), std::vector<std::int64_t>{});
    EXPECT_EQ(Stored(Constants::LOCAL_CROSS_KEY), catalogue);
    EXPECT_EQ(StoredInt(Constants::VERSION_KEY), 6);
    EXPECT_FALSE(SecurePlayerPrefs::HasKey(Constants::TEMP_VERSION_KEY));
    EXPECT_EQ(Requests(), 2u) << "the version, then the primary genre without a version";
}

// Without a served version there is nothing to record, so VERSION_KEY stays at 6 and no temporary
// version is written, although the primary answer has replaced records 5 and 6 in the store.
TEST_F(CatalogueSync, AFailedVersionStillReplacesTheCatalogueButKeepsTheVersion) {
    StoreCatalogue("[" + Record(5).dump() + "," + Record(6).dump() + "]", 6);
    web().Fail(VERSION_URL, "timeout");
    web().Respond(GenreURL(G::Action), Answer({Record(1)}));
    AnswerAll();
    Init();
    RunFrames(3);
    EXPECT_EQ(Received(), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(IDs(CrossPromoSDK::CatalogueText::ParseData(Stored(Constants::LOCAL_CROSS_KEY))), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(StoredInt(Constants::VERSION_KEY), 6);
    EXPECT_FALSE(SecurePlayerPrefs::HasKey(Constants::TEMP_VERSION_KEY));

    // The second start finds version 6 still stored beside the new text. The served version
    // matches it, so the one-record catalogue counts as current.
    Restart();
    web().Respond(VERSION_URL, "6");
    web().SetAutoComplete(true);
    Init();
    RunFrames(2);
    EXPECT_EQ(Received(), (std::vector<std::int64_t>{1})) << "the shorter catalogue is used at an unchanged version";
}

TEST_F(CatalogueSync, ABatchWhoseLastAnswerFailsIsNotMergedAndTheNextStartDownloadsAgain) {
    web().Respond(VERSION_URL, "7");
    web().Respond(GenreURL(G::Action), Answer({Record(1), Record(2), Record(3)}));
    web().Respond(GenreURL(G::Fighting), Answer({Record(4)}));
    web().Fail(GenreURL(G::Sports), "HTTP 503");
    Init();
    // The frame before each completion lets the loader react to the previous answer and start the
    // next request; Complete needs a request that is already out. Sports comes last, so the batch
    // ends on the failure.
    for (const auto& url : {VERSION_URL, GenreURL(G::Action), GenreURL(G::Fighting), GenreURL(G::Sports)}) {
        RunFrames(1);
        ASSERT_TRUE(web().Complete(url)) << url;
    }
    RunFrames(1);
    // Record 4 did arrive, but it was only collected in memory. With the last answer failed
    // nothing of the batch reaches the store, and the version stays in the temporary key.
    EXPECT_EQ(IDs(CrossPromoSDK::CatalogueText::ParseData(Stored(Constants::LOCAL_CROSS_KEY))), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_FALSE(SecurePlayerPrefs::HasKey(Constants::VERSION_KEY));
    EXPECT_EQ(StoredInt(Constants::TEMP_VERSION_KEY), 7);

    Restart();
    web().Respond(VERSION_URL, "7");
    web().SetAutoComplete(true);
    Init();
    RunFrames(2);
    // Index 1 is the request after the version. The served 7 equals the temporary version, but
    // that does not count as a completed one.
    EXPECT_EQ(web().StartedUrls().at(1), GenreURL(G::Action)) << "the version never completed, so it downloads again";
}

TEST_F(CatalogueSync, OnADesktopFailureComesAtOnceWithoutARequest) {
    // The old engine is destroyed first. Assigning the new one directly would construct it while
    // the old one was still alive.
    engine_.reset();
    auto settings = Settings();
    settings.application.platform = engine::RuntimePlatform::Desktop;
    engine_ = std::make_unique<engine::Engine>(settings);
    Start();
    Init();
    // Checked before a frame runs, so the answer must have come from within the Init call.
    EXPECT_EQ(answers, 1) << "inside Init";
    RunFrames(2);
    EXPECT_EQ(Requests(), 0u);
    EXPECT_EQ(answers, 1);
}

// A stored catalogue that does not read fails the start; it stays as it is.
TEST_F(CatalogueSync, UnreadableDocumentsAreFailedLoadsAndNeverStored) {
    // An empty answer marks a case about the stored text; otherwise the stored text is good and
    // the downloaded answer is the one that cannot be read.
    struct Case {
        const char* what;
        std::string stored;
        std::string answer;  // the primary genre's answer, at a new version
    };
    const std::string good = "[" + Record(5).dump() + "]";
    const std::vector<Case> cases{
        {"stored text no JSON", "[{\"_id\":", ""},
        {"stored truth value a number", "[{\"_isEnabled\":1,\"androidID\":\"a.b\"}]", ""},
        {"answer the word null", good, "null"},
        {"answer a record without its pictures", good, "{\"1\":{\"_id\":1,\"_isEnabled\":true,\"androidID\":\"a.b\"}}"},
        {"answer no JSON", good, "<html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter lives in the fixture and is not tied to one start, so it is set back for
        // each case.
        Restart();
        answers = 0;
        StoreCatalogue(c.stored, 7);
        // Version 7 equals the stored one and makes the loader read the stored text. Version 8
        // differs and forces the download of the primary genre.
        web().Respond(VERSION_URL, c.answer.empty() ? "7" : "8");
        web().Respond(GenreURL(G::Action), c.answer);
        web().SetAutoComplete(true);
        Init();
        RunFrames(3);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(Received(), std::vector<std::int64_t>{});
        // Holds for both kinds of case: bad stored text is not erased, and a bad answer does not
        // replace good text.
        EXPECT_EQ(Stored(Constants::LOCAL_CROSS_KEY), c.stored);
        EXPECT_FALSE(SecurePlayerPrefs::HasKey(Constants::TEMP_VERSION_KEY));
    }
}

// A stored entry that no longer decrypts (a damaged store) still ends the start in one answer:
// the splash waits for it.
TEST_F(CatalogueSync, AStoredEntryThatCannotBeDecryptedStillAnswersOnce) {
    struct Case {
        std::string_view key;
        std::vector<std::int64_t> received;
    };
    const std::vector<Case> cases{
        {Constants::LOCAL_CROSS_KEY, {}},    // unchanged version: a failed load
        {Constants::VERSION_KEY, {1}},       // taken as none: downloaded again, the version stored anew
        {Constants::TEMP_VERSION_KEY, {5}},  // taken as none: the stored catalogue, the loader ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        Restart();
        answers = 0;
        // All three entries are first written properly, then the one under test is overwritten
        // through PlayerPrefs, which bypasses the encryption. The other two stay readable, so the
        // outcome depends on a single damaged entry.
        StoreCatalogue("[" + Record(5).dump() + "]", 7);
        SecurePlayerPrefs::SetInt(Constants::TEMP_VERSION_KEY, 7, true);
        engine::PlayerPrefs::SetString(c.key, "not an encrypted text");
        web().Respond(VERSION_URL, "7");
        web().Respond(GenreURL(G::Action), Answer({Record(1)}));
        // Empty answers add no records, so a download in this test yields record 1 alone.
        for (G genre : {G::Fighting, G::Sports, G::Adventure}) web().Respond(GenreURL(genre), "{}");
        AnswerAll();
        Init();
        RunFrames(4);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(Received(), c.received);
        EXPECT_EQ(StoredInt(Constants::VERSION_KEY), 7);
    }
}

// One bad record in another genre would fail every later start at this version.
TEST_F(CatalogueSync, AGenreAnswerWithAnUnreadableRecordIsLeftOutOfTheBatch) {
    web().Respond(VERSION_URL, "7");
    web().Respond(GenreURL(G::Action), Answer({Record(1), Record(2), Record(3)}));
    // The record's _id is no number, which the catalogue reader would reject. Unlike a failed last
    // request, this drops one genre's answer: record 4 of Sports is still merged and the version
    // completes.
    web().Respond(GenreURL(G::Fighting), "{\"1\":{\"_id\":\"x\",\"_isEnabled\":true,\"androidID\":\"a.b\"}}");
    web().Respond(GenreURL(G::Sports), Answer({Record(4)}));
    Init();
    for (const auto& url : {VERSION_URL, GenreURL(G::Action), GenreURL(G::Fighting), GenreURL(G::Sports)}) {
        RunFrames(1);
        ASSERT_TRUE(web().Complete(url)) << url;
    }
    RunFrames(1);
    EXPECT_EQ(IDs(CrossPromoSDK::CatalogueText::ParseData(Stored(Constants::LOCAL_CROSS_KEY))),
              (std::vector<std::int64_t>{4, 1, 2, 3}));
    EXPECT_EQ(StoredInt(Constants::VERSION_KEY), 7);
}

// -1 is what the store answers for no version at all: served, it is no version either.
TEST_F(CatalogueSync, AServedVersionOfMinusOneIsNoVersionAndAFirstStartStillGetsTheCatalogue) {
    // Compared as a plain number, -1 would match an empty store and pass for an unchanged version,
    // leaving a first start without games.
    web().Respond(VERSION_URL, "-1");
    web().Respond(GenreURL(G::Action), Answer({Record(1)}));
    AnswerAll();
    Init();
    RunFrames(2);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(Received(), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(IDs(CrossPromoSDK::CatalogueText::ParseData(Stored(Constants::LOCAL_CROSS_KEY))), (std::vector<std::int64_t>{1}));
    EXPECT_FALSE(SecurePlayerPrefs::HasKey(Constants::TEMP_VERSION_KEY));
}

// The whole body has to be the number. A final newline is allowed; a fraction, quotes or a second
// number are refused, and so is 99999999999, which does not fit 32 bits.
TEST_F(CatalogueSync, TheVersionDocumentIsOneDecimalInteger) {
    std::int32_t version = 0;
    EXPECT_TRUE(CrossPromoSDK::ParseCatalogueVersion("7\n", version));
    EXPECT_EQ(version, 7);
    for (const char* body : {"", "7.5", "\"7\"", "null", "99999999999", "7 8"})
        EXPECT_FALSE(CrossPromoSDK::ParseCatalogueVersion(body, version)) << body;
}

}  // namespace
}  // namespace crosspromo_test
