// The picture cache: a download is re-encoded into the cache folder, a copy
// whose hash matches is served inside LoadImage, anything else is fetched
// again; failures are traced or warned about and never show a picture.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "crosspromo/CrossPromoFixture.h"
#include "crosspromo/CrossPromoManager.h"
#include "crosspromo/LazyImageLoader.h"
#include "crosspromo/Utility.h"
#include "engine/core/Hash.h"
#include "engine/ui/Image.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"

namespace crosspromo_test {
namespace {

using CrossPromoSDK::ImageResource;
using CrossPromoSDK::LazyImageLoader;
using CrossPromoSDK::Utility;

// Drives LazyImageLoader against a scripted web transport and a cache folder on disk, then judges
// each load by the callback counter, the sprite, the manager's two picture counters and the file
// left behind. A download needs LoadImage followed by RunFrames(2), while a cache hit is complete
// when LoadImage returns. All loads share the picture member, so a test steers the next one by
// changing its Hash, by scripting another answer for its URL, or by planting something at the
// cache path.
class ImageCache : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        manager = &Make("CrossPromo").AddComponent<CrossPromoSDK::CrossPromoManager>();
        auto& object = Make("Picture");
        loader = &object.AddComponent<LazyImageLoader>();
        loader->image = &object.AddComponent<engine::Image>();
        // The count runs on over all loads of a test, so later expectations are totals and not
        // per-load results.
        loader->OnImageLoaded.Add([this] { ++loaded; });
        picture.ImageName = "42_banner";
        picture.ImageURL = "https://img.test/42.png";
        // The answer belongs to the URL, so a test replaces it by scripting the same URL again
        // before it loads.
        web().Respond(picture.ImageURL, PictureBytes());
        web().SetAutoComplete(true);
    }
    // The path follows from the name alone, so changing picture.Hash still leads to the same
    // cached file.
    std::string CachePath() const { return Utility::GetImageDownloadPath(picture.ImageName); }
    // This counts every request started in the test; a load served from the cache shows as a count
    // that stands still.
    std::size_t Requests() { return web().StartedUrls().size(); }

    CrossPromoSDK::CrossPromoManager* manager = nullptr;  // counts where the pictures came from
    LazyImageLoader* loader = nullptr;
    ImageResource picture;
    int loaded = 0;
};

TEST_F(ImageCache, AFirstLoadDownloadsAndCachesOurEncodingTheSecondIsServedAtOnce) {
    loader->LoadImage(picture);
    EXPECT_EQ(loaded, 0);
    RunFrames(2);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(manager->picturesDownloaded, 1);
    EXPECT_EQ(manager->picturesFromCache, 0);
    ASSERT_NE(loader->image->sprite, nullptr);
    EXPECT_EQ(loader->image->sprite->GetTexture()->Width(), 4);
    EXPECT_EQ(std::filesystem::path(CachePath()).parent_path().filename(), "CrossPromoAds");
    const auto decoded = engine::Png::Decode(PictureBytes());
    std::ifstream file(CachePath(), std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function named bytes instead of reading the file.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, engine::Png::Encode(*decoded.texture)) << "the engine's re-encoding, not the bytes served";

    // The hash is taken from the file in the cache, not from the served bytes, because the two
    // differ after re-encoding.
    const std::string hash = Utility::GetSHA1Hash(CachePath());
    EXPECT_EQ(hash.size(), 40u);
    // SHA-1 gives 20 bytes, so 40 hex digits, and the letters must be capitals: the next test
    // shows that the same hash in lower case does not match.
    EXPECT_EQ(hash.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    picture.Hash = hash;
    loader->ResetImage();
    testing_support::TraceCapture trace;
    // No frame runs between this call and the checks, so a second callback can only have come from
    // inside the call.
    loader->LoadImage(picture);
    EXPECT_EQ(loaded, 2) << "inside LoadImage";
    EXPECT_NE(loader->image->sprite, nullptr);
    EXPECT_EQ(Requests(), 1u);
    EXPECT_EQ(manager->picturesDownloaded, 1);
    EXPECT_EQ(manager->picturesFromCache, 1);
    const auto lines = trace.OfKind("crosspromo");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["message"], "local image: 42_banner");
}

// The first load fills the cache, then each round asks with a hash that must not match and expects
// exactly one new request. The final count of 3 is that first load plus two rounds.
TEST_F(ImageCache, ACachedCopyWithAnotherHashIsDeletedAndFetchedAgain) {
    loader->LoadImage(picture);
    RunFrames(2);
    // The list is built once, before the first round, from the file the first load wrote. It still
    // describes the cached file in round two, because fetching the same picture again writes the
    // same bytes.
    for (const std::string& wrong : {std::string(), Utility::GetSHA1Hash(CachePath())}) {
        std::string lower = wrong;
        // The cast to unsigned char is needed because std::tolower is undefined for negative char
        // values.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        picture.Hash = lower;  // empty, then the right hash in lower case
        const std::size_t before = Requests();
        loader->LoadImage(picture);
        EXPECT_EQ(Requests(), before + 1);
        RunFrames(2);
    }
    EXPECT_EQ(loaded, 3);
}

TEST_F(ImageCache, ACachedFileLargerThanADownloadMayBeIsNotReadAndIsFetchedAgain) {
    loader->LoadImage(picture);
    RunFrames(2);
    const std::string ours = testing_support::ReadWholeFile(CachePath());
    // Our picture grown past the limit still decodes and matches the hash it
    // is given, so only its size can turn it away.
    std::string grown = ours;
    // Growing the string appends zero bytes after the end of the picture, up to one byte over the
    // limit.
    grown.resize(Utility::maxCachedFileBytes + 1);
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the load looks at it.
    std::ofstream(CachePath(), std::ios::binary) << grown;
    picture.Hash = engine::Sha1Hex(grown);

    loader->LoadImage(picture);
    // One request came from the first load and one from this one. It is checked before any frame
    // runs, so the cached file was already turned down inside LoadImage.
    EXPECT_EQ(Requests(), 2u);
    RunFrames(2);
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(manager->picturesFromCache, 0);
    // A plain truth check keeps a failure from printing both whole pictures, as EXPECT_EQ would.
    EXPECT_TRUE(testing_support::ReadWholeFile(CachePath()) == ours) << "replaced by the download";
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "Cached picture " + CachePath() + " is larger than " +
                                                             std::to_string(Utility::maxCachedFileBytes) + " bytes"));
}

// The three cases fail at different stages: no answer at all, an answer with status 404, and a
// body that does not decode as a picture. All must end alike, with no callback, no sprite, no
// cached file and one trace line as the last word.
TEST_F(ImageCache, ADownloadErrorIsTracedOnlyAndShowsNothing) {
    struct Case {
        const char* what;
        std::function<void(engine::FakeTransport&)> script;
    };
    // Each script replaces the good answer from SetUp for the same URL, and the lambdas capture
    // this to reach that URL.
    const std::vector<Case> cases{
        {"transport error", [this](auto& web) { web.Fail(picture.ImageURL, "connection refused"); }},
        {"HTTP error", [this](auto& web) { web.Respond(picture.ImageURL, "gone", 404); }},
        {"no picture", [this](auto& web) { web.Respond(picture.ImageURL, "<html>"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture is made anew for each case, so the last line read below belongs to this
        // failure and not to the one before.
        testing_support::TraceCapture trace;
        c.script(web());
        loader->LoadImage(picture);
        RunFrames(2);
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(loader->image->sprite, nullptr);
        EXPECT_EQ(manager->picturesDownloaded, 0) << "a failed download is no picture";
        EXPECT_FALSE(std::filesystem::exists(CachePath()));
        const auto lines = trace.OfKind("crosspromo");
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back()["message"].get<std::string>().starts_with("Error while downloading image. ERROR: "));
        // A failed download stays out of the error log; the trace is where it can be seen.
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(ImageCache, APictureBeyondTheEngineLimitsIsADownloadError) {
    // Only the width is extreme: at 5000 by 1 the picture is still small in bytes and encodes
    // without trouble, so the refusal has to come when the download is taken in.
    engine::Texture2D huge(5000, 1);
    web().Respond(picture.ImageURL, engine::Png::Encode(huge));
    loader->LoadImage(picture);
    RunFrames(2);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(std::filesystem::exists(CachePath()));
}

TEST_F(ImageCache, ACacheThatCannotBeWrittenWarnsAndStillShowsThePicture) {
    // A plain file under the folder's name means that the folder cannot be created and no path
    // below it can be opened.
    std::ofstream(Utility::GetCacheFolder()) << "a file where the folder should be";
    loader->LoadImage(picture);
    RunFrames(2);
    EXPECT_EQ(loaded, 1);
    EXPECT_NE(loader->image->sprite, nullptr);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "Unable to save image, due to IOException. Image name = 42_banner"));
}

// A link or a pipe left at the picture's name: the picture goes neither
// through the link (out of the cache) nor into the pipe (a write that waits
// for a reader would hold the frame for good); it is shown, and what stood
// there is cleared for the next start.
TEST_F(ImageCache, WhatIsNoPlainFileAtTheCachePathIsNeverWrittenThrough) {
    // The link points into a directory of its own, outside the cache, so a file appearing there
    // would prove that the write followed the link.
    testing_support::TempDir outside;
    const std::filesystem::path target = outside.Path() / "written-through";
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> plant;
    };
    // The pipe case sets this and the loop reads it; -1 means that no pipe is open, so the link
    // case skips the pipe check.
    int reader = -1;
    const std::vector<Case> cases{
        {"a link to a file that is not there", [&](const auto& at) { std::filesystem::create_symlink(target, at); }},
        // With a reader the old write went through at once; without one it never returned.
        {"a pipe", [&](const auto& at) {
             // A failed ASSERT inside this lambda leaves only the lambda, not the whole test.
             ASSERT_EQ(mkfifo(at.c_str(), 0644), 0);
             // O_NONBLOCK lets the read end open at once though nobody writes yet; a blocking open
             // would wait for a writer that this same thread could never start. The open reader
             // also lets any bytes written be seen below.
             reader = open(at.c_str(), O_RDONLY | O_NONBLOCK);
             ASSERT_GE(reader, 0);
         }},
    };
    // No load has run yet to create the folder, and neither the link nor the pipe can be made
    // without it.
    ASSERT_TRUE(Utility::CreateDirectoryIfNotExists());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = loaded;
        // Removing a path that is not there is no error, so this works in the first round too; a
        // link is removed itself, not its target.
        std::filesystem::remove(CachePath());
        std::filesystem::remove(target);
        c.plant(CachePath());
        loader->LoadImage(picture);
        RunFrames(2);
        EXPECT_EQ(loaded, before + 1);
        EXPECT_NE(loader->image->sprite, nullptr);
        EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "Unable to save image, due to IOException. Image name = 42_banner"));
        // symlink_status looks at the link itself. A plain exists would follow it, find no target
        // and pass even with the dangling link still in place.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(CachePath()))) << "cleared for the next start";
        EXPECT_FALSE(std::filesystem::exists(target));
        if (reader >= 0) {
            char byte = 0;
            // A result of 0 means no data and no writer, and -1 means a writer holds the pipe open
            // but has sent nothing; only 1 would show that a byte was written.
            EXPECT_LE(read(reader, &byte, 1), 0) << "nothing went into the pipe";
            close(reader);
            reader = -1;
        }
        loader->ResetImage();
    }
}

}  // namespace
}  // namespace crosspromo_test
