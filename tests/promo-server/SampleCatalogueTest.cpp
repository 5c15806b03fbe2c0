// The shipped sample catalogue stays one the game can use: every picture
// exists and has its record's hash, and it holds the cases the game must
// handle (its own record, a disabled one, one with no store identifier).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/GameDocument.h"
#include "engine/core/Hash.h"
#include "engine/image/Png.h"

namespace {

const std::filesystem::path CATALOGUE = OUTPOST_SOURCE_DIR "/assets/catalogue";

// The hash is taken over the decoded picture encoded again by the engine, not over the file's own
// bytes, so a recorded hash depends on the output of Png::Encode. A file that does not decode
// gives a text that can't equal a SHA-1 in hex, so the comparison fails.
std::string CacheHash(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    const auto decoded = engine::Png::Decode({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
    return decoded.texture ? engine::Sha1Hex(engine::Png::Encode(*decoded.texture)) : "not a picture";
}

TEST(SampleCatalogue, EveryPictureHasItsRecordsHashAndTheGamesCasesAreThere) {
    std::ifstream databaseFile(CATALOGUE / "database.json");
    const auto database = nlohmann::json::parse(databaseFile);
    const auto game = engine::GameDocument::Read(OUTPOST_SOURCE_DIR "/assets").document;
    ASSERT_TRUE(database["version"].is_number_integer());
    const auto& records = database["crossPromos"];
    EXPECT_GE(records.size(), 8u);
    int disabled = 0, noStore = 0, own = 0;
    std::set<int> genres;
    for (const auto& [key, record] : records.items()) {
        // A bool adds 0 or 1, so each of these sums counts the records that meet its condition.
        disabled += !record["_isEnabled"].get<bool>();
        noStore += record["androidID"] == "";
        own += record["_id"] == game["configuration"]["crossPromoID"];
        genres.insert(record["gameGenre"].get<int>());
        for (const char* picture : {"bannerImage", "iconImage", "listItemImage"}) {
            const std::string url = record[picture]["imageURL"];
            // Searching back from position 0 matches only at the start. The prefix is 20
            // characters long, which substr(20) below relies on: "{{server}}/pictures/a.png"
            // leaves "a.png".
            ASSERT_EQ(url.rfind("{{server}}/pictures/", 0), 0u) << url;
            EXPECT_EQ(CacheHash(CATALOGUE / "pictures" / url.substr(20)), record[picture]["hash"]) << url;
        }
    }
    // Exact counts: a second disabled record in the catalogue fails here too.
    EXPECT_EQ(disabled, 1);
    EXPECT_EQ(noStore, 1);
    EXPECT_EQ(own, 1);
    EXPECT_GE(genres.size(), 5u) << "the game's genres and its fallbacks";
    std::ifstream rules(CATALOGUE / "rules.json");
    // The index must be written as a list with gameGenre first; a bare text can't be read by
    // position.
    EXPECT_EQ(nlohmann::json::parse(rules)["rules"]["crossPromos"][".indexOn"][0], "gameGenre");
}

}  // namespace
