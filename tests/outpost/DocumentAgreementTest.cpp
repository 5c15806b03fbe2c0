// The document checks and the game read one document alike: what one takes the
// other takes, with or without a byte-order mark before it, and the values the
// check prints are the same either way.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "RunTool.h"
#include "ads/AdKeysReader.h"
#include "crosspromo/CatalogueError.h"
#include "crosspromo/CatalogueText.h"
#include "support/TempDir.h"

using outpost_tests::RunTool;
using outpost_tests::ToolRun;

namespace {

// Each document is given both to the game's own reader and to the command-line check, and the two
// verdicts are compared. A table pairs the text with the command and the matching reader, and the
// test runs every entry plain, with one byte-order mark and with two. Reading in binary mode
// matters here, as the bytes must arrive unchanged.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// How the game takes each kind of document: true when it reads it without an error.
bool GameTakesAdKeys(const std::string& text) { return !AdsSDK::AdKeysReader::Parse(text).error; }

bool GameTakesCatalogue(const std::string& text, bool genreAnswer) {
    using CrossPromoSDK::CatalogueText;
    // Only a CatalogueError counts as a refusal. Any other exception leaves this function and
    // fails the test.
    try {
        // A genre answer is first turned into array text and then goes through the same parser as
        // a stored catalogue.
        CatalogueText::ParseData(genreAnswer ? CatalogueText::ConvertToArrayJson(text) : text);
        return true;
    } catch (const CrossPromoSDK::CatalogueError&) {
        return false;
    }
}

const std::string RECORD =
    R"({"_id": 7, "_isEnabled": true, "androidID": "com.example.g7", "appleID": "a", "gameName": "Seven",)"
    R"( "gameGenre": 3, "bannerImage": {"imageURL": "https://img.example.org/b.png", "hash": "AB"},)"
    R"( "listItemImage": {"imageURL": "", "hash": "CD"}, "iconImage": {"imageURL": "https://img.example.org/i.png", "hash": "EF"}})";

}  // namespace

TEST(DocumentAgreement, TheChecksTakeWhatTheGameTakesWithOrWithoutAByteOrderMark) {
    struct Document {
        const char* name;
        const char* command;
        std::string text;
        std::function<bool(const std::string&)> gameTakes;
        // The verdict expected of the game. Without it, a tool and a game that were wrong in the
        // same way would still pass.
        bool good;
    };
    const std::string adKeys = FileText(OUTPOST_SOURCE_DIR "/assets/Resources/AdKeys.json");
    // A file that cannot be opened reads as empty text, so this catches a wrong path before it is
    // taken for a bad document.
    ASSERT_FALSE(adKeys.empty());
    const Document documents[] = {
        {"the shipped ad configuration", "adkeys", adKeys, GameTakesAdKeys, true},
        {"a broken ad configuration", "adkeys", R"({"android": 5})", GameTakesAdKeys, false},
        {"a genre answer", "catalogue", "{\"17\": " + RECORD + "}\n", [](const std::string& t) { return GameTakesCatalogue(t, true); }, true},
        {"a stored catalogue", "catalogue", "[" + RECORD + ",]", [](const std::string& t) { return GameTakesCatalogue(t, false); }, true},
        {"a broken stored catalogue", "catalogue", "[{\"_id\": ", [](const std::string& t) { return GameTakesCatalogue(t, false); }, false},
    };
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "document.json").string();
    auto check = [&](const char* command, const std::string& text) {
        // The stream is closed at the end of this statement, before the tool opens the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return RunTool({command, "check", path});
    };
    for (const Document& document : documents) {
        // EF BB BF is the byte-order mark of UTF-8.
        const std::string marked = "\xEF\xBB\xBF" + document.text;
        // No verdict is fixed for two marks; the tool and the game only have to agree on it.
        const std::string twiceMarked = "\xEF\xBB\xBF" + marked;
        for (const std::string* text : {&document.text, &marked, &twiceMarked}) {
            // The loop walks over pointers, so comparing addresses tells which variant is running
            // even if texts were equal.
            SCOPED_TRACE(std::string(document.name) + (text == &marked ? ", one mark" : text == &twiceMarked ? ", two marks" : ""));
            const ToolRun run = check(document.command, *text);
            EXPECT_EQ(run.status == 0, document.gameTakes(*text)) << run.err;
        }
        const ToolRun plain = check(document.command, document.text);
        const ToolRun withMark = check(document.command, marked);
        // Equal status alone would not show that the mark stayed out of the values, so the printed
        // output is compared as well.
        EXPECT_EQ(withMark.out, plain.out) << document.name;
        EXPECT_EQ(withMark.status, plain.status) << document.name;
        EXPECT_EQ(document.gameTakes(document.text), document.good) << document.name;
        EXPECT_EQ(document.gameTakes(marked), document.good) << document.name;
    }
}
