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

// Catalogue documents are written to a temporary file, run through the tool, and judged by exit
// status, printed models and warnings. Record supplies one complete, enabled entry as text, and
// tests wrap it as a genre answer (an object with keys) or a stored catalogue (an array), or
// damage it by plain text replacement. Its name goes in without escaping, so it must hold no
// quotes or backslashes. Record(42, "Sky Fighter") gets the Android identifier com.example.g42.
std::string Record(int id, const std::string& name) {
    return R"({"_id": )" + std::to_string(id) + R"(, "_isEnabled": true, "androidID": "com.example.g)" + std::to_string(id) +
           R"(", "appleID": "a", "gameName": ")" + name + R"(", "gameGenre": 3,)"
           R"( "bannerImage": {"imageURL": "https://img.example.org/b.png", "hash": "AB"},)"
           R"( "listItemImage": {"imageURL": "", "hash": "CD"}, "iconImage": {"imageURL": "https://img.example.org/i.png", "hash": "EF"}})";
}

class CatalogueCommand : public ::testing::Test {
protected:
    // Each call overwrites the same file. The unnamed stream is closed at the end of its
    // statement, so the tool reads the complete text. Tests that need other flags run the tool
    // again on the file left here.
    ToolRun Check(const std::string& document) {
        const std::string path = (dir_.Path() / "catalogue.json").string();
        std::ofstream(path, std::ios::trunc) << document;
        return RunTool({"catalogue", "check", path});
    }
    testing_support::TempDir dir_;
};

}  // namespace

TEST_F(CatalogueCommand, GenreAnswerPrintsItsEnabledModels) {
    // Record 18 lacks most fields, yet the answer is accepted: it is disabled, so it is left out
    // and only 42 is printed.
    const ToolRun run = Check("{\"17\": " + Record(42, "Sky Fighter") +
                              R"(, "18": {"_isEnabled": "False", "androidID": "com.example.off"}})" + "\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // Image names are made from the ID and the kind of image, as in 42_icon. An empty address
    // stays empty and keeps its hash.
    const Json expected = Json::parse(R"([{"ID": 42, "GameName": "Sky Fighter", "GameGenre": 3,
        "AndroidID": "com.example.g42", "AppleID": "a",
        "IconImage": {"ImageName": "42_icon", "ImageURL": "https://img.example.org/i.png", "Hash": "EF"},
        "BannerImage": {"ImageName": "42_banner", "ImageURL": "https://img.example.org/b.png", "Hash": "AB"},
        "ListItemImage": {"ImageName": "42_listItem", "ImageURL": "", "Hash": "CD"}}])");
    EXPECT_EQ(Json::parse(run.out), expected);
    EXPECT_EQ(Json::parse(Check("{}").out), Json::array());
}

TEST_F(CatalogueCommand, StoredCatalogueWithTheInsertionCommaReadsInOrder) {
    // The comma before the closing bracket is not valid in strict JSON but must be accepted here.
    // ID 2 stands before 1 to show that the order is the document's and not sorted.
    const ToolRun run = Check("[" + Record(2, "SkyFighter") + "," + Record(1, "Moto Race") + ",]");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json models = Json::parse(run.out);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0]["ID"], 2);
    EXPECT_EQ(models[1]["GameName"], "Moto Race");
}

TEST_F(CatalogueCommand, UnreadableDocumentExitsWithOne) {
    std::string named = Record(5, "x");
    // The hash AB belongs to the banner image alone, so the extra name lands inside that object.
    named.insert(named.find("\"hash\": \"AB\"") , "\"_imgName\": \"5_banner\", ");
    // One bad entry spoils the whole document: the third case opens with a good record, and still
    // nothing may be printed.
    for (const std::string& document : {std::string("nope"), std::string(""), "[" + Record(1, "a") + ",{\"_isEnabled\": 1, \"androidID\": \"x\"}]",
                                        "{\"1\": " + named + "}", std::string("[1,]")}) {
        const ToolRun run = Check(document);
        EXPECT_EQ(run.status, 1) << document;
        EXPECT_EQ(run.out, "") << document;
        EXPECT_NE(run.err.find("outpost: "), std::string::npos) << run.err;
    }
}

// Records the game drops without a word are named; --strict makes that an error.
TEST_F(CatalogueCommand, RecordsThatNeverShowAndDuplicateIdsAreWarnedOf) {
    std::string noStore = Record(8, "No Store");
    // 14 is the length of com.example.g8, so the identifier becomes an empty string while its key
    // stays.
    noStore.replace(noStore.find("com.example.g8"), 14, "");
    const std::string document = "{\"21\": " + Record(7, "One") + ", \"22\": " + Record(7, "Two") +
                                 R"(, "23": {"_isEnabled": "False", "androidID": "com.example.off"}, "24": )" + noStore + "}";
    const ToolRun run = Check(document);
    // Warnings alone leave the status at 0; the --strict run below turns the same findings into 1.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("ID 7 is used by more than one record"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("record \"23\" is disabled"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("record \"24\" has an empty Android identifier"), std::string::npos) << run.err;

    // This is the file Check has just written, so both runs below read the same document.
    const std::string path = (dir_.Path() / "catalogue.json").string();
    EXPECT_EQ(RunTool({"catalogue", "check", "--strict", path}).status, 1);
    const ToolRun stored = RunTool({"catalogue", "check", "--stored", path});
    ASSERT_EQ(stored.status, 0);
    EXPECT_EQ(stored.out.front(), '[') << "the stored form is the array the game writes";
}

// The reader takes the flag in any case; the warning must not call a record it shows disabled.
TEST_F(CatalogueCommand, TheDisabledWarningReadsTheFlagAsTheReaderDoes) {
    struct Case {
        const char* flag;
        bool shows;
    };
    for (const Case c : {Case{"true", true}, Case{"\"TRUE\"", true}, Case{"\"tRuE\"", true}, Case{"\"True\"", true},
                         Case{"false", false}, Case{"\"FALSE\"", false}, Case{"\"fAlSe\"", false}}) {
        SCOPED_TRACE(c.flag);
        std::string record = Record(1, "One");
        // The first "true" in the record is the value of _isEnabled, so only the flag changes,
        // with or without quotes.
        record.replace(record.find("true"), 4, c.flag);
        // Called just to write the file; its result is not needed, as the run that counts is the
        // strict one.
        Check("{\"1\": " + record + "}");
        const ToolRun run = RunTool({"catalogue", "check", "--strict", (dir_.Path() / "catalogue.json").string()});
        EXPECT_EQ(Json::parse(run.out).size(), c.shows ? 1u : 0u);
        EXPECT_EQ(run.err.find("record \"1\" is disabled and never shows") != std::string::npos, !c.shows) << run.err;
        // Strict mode still prints the models, an empty array for a disabled record, and reports
        // the warning through the status.
        EXPECT_EQ(run.status, c.shows ? 0 : 1) << run.err;
    }
}

TEST_F(CatalogueCommand, AFolderIsNamedAsSuch) {
    const ToolRun folder = RunTool({"catalogue", "check", dir_.Path().string()});
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("is a folder"), std::string::npos) << folder.err;
}
