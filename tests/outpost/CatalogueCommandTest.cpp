// `outpost catalogue check`: genre answers and stored catalogues read into
// models exactly as the game would, rejected documents rejected whole.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "RunTool.h"
#include "support/TempDir.h"

using Json = nlohmann::ordered_json;
using outpost_tests::RunTool;
using outpost_tests::ToolRun;

namespace {

std::string Record(int id, const std::string& name) {
    return R"({"_id": )" + std::to_string(id) + R"(, "_isEnabled": true, "androidID": "com.example.g)" + std::to_string(id) +
           R"(", "appleID": "a", "gameName": ")" + name + R"(", "gameGenre": 3,)"
           R"( "bannerImage": {"imageURL": "https://img.example.org/b.png", "hash": "AB"},)"
           R"( "listItemImage": {"imageURL": "", "hash": "CD"}, "iconImage": {"imageURL": "https://img.example.org/i.png", "hash": "EF"}})";
}

class CatalogueCommand : public ::testing::Test {
protected:
    ToolRun Check(const std::string& document) {
        const std::string path = (dir_.Path() / "catalogue.json").string();
        std::ofstream(path, std::ios::trunc) << document;
        return RunTool({"catalogue", "check", path});
    }
    testing_support::TempDir dir_;
};

}  // namespace

TEST_F(CatalogueCommand, GenreAnswerPrintsItsEnabledModels) {
    const ToolRun run = Check("{\"17\": " + Record(42, "Sky Fighter") +
                              R"(, "18": {"_isEnabled": "False", "androidID": "com.example.off"}})" + "\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json expected = Json::parse(R"([{"ID": 42, "GameName": "Sky Fighter", "GameGenre": 3,
        "AndroidID": "com.example.g42", "AppleID": "a",
        "IconImage": {"ImageName": "42_icon", "ImageURL": "https://img.example.org/i.png", "Hash": "EF"},
        "BannerImage": {"ImageName": "42_banner", "ImageURL": "https://img.example.org/b.png", "Hash": "AB"},
        "ListItemImage": {"ImageName": "42_listItem", "ImageURL": "", "Hash": "CD"}}])");
    EXPECT_EQ(Json::parse(run.out), expected);
    EXPECT_EQ(Json::parse(Check("{}").out), Json::array());
}

TEST_F(CatalogueCommand, StoredCatalogueWithTheInsertionCommaReadsInOrder) {
    const ToolRun run = Check("[" + Record(2, "SkyFighter") + "," + Record(1, "Moto Race") + ",]");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json models = Json::parse(run.out);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0]["ID"], 2);
    EXPECT_EQ(models[1]["GameName"], "Moto Race");
}

TEST_F(CatalogueCommand, UnreadableDocumentExitsWithOne) {
    std::string named = Record(5, "x");
    named.insert(named.find("\"hash\": \"AB\"") , "\"_imgName\": \"5_banner\", ");
    for (const std::string& document : {std::string("nope"), std::string(""), "[" + Record(1, "a") + ",{\"_isEnabled\": 1, \"androidID\": \"x\"}]",
                                        "{\"1\": " + named + "}", std::string("[1,]")}) {
        const ToolRun run = Check(document);
        EXPECT_EQ(run.status, 1) << document;
        EXPECT_EQ(run.out, "") << document;
        EXPECT_NE(run.err.find("outpost: "), std::string::npos) << run.err;
    }
}
