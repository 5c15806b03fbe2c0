// The game document: read whole and once, within its limit, and handed out
// by block; what is wrong with a file is named with the file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>

#include "engine/core/GameDocument.h"
#include "engine/runtime/Engine.h"
#include "engine/web/OfflineTransport.h"
#include "support/TempDir.h"

namespace {

// Two tests put something at game.json in a temporary folder, call GameDocument::Read on that
// folder, and check the value that comes back, since a failed read is reported in its problem text
// and not by an exception. The third calls Read nowhere itself: it passes a shared document
// through EngineSettings, then asks the engine and the static Application getters for what that
// document says.
TEST(GameDocument, AFileThatIsNoObjectOfBlocksIsNamedWithWhatIsWrong) {
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "game.json").string();
    struct Case {
        const char* text;  // nullptr: no file by that name
        const char* problem;
    };
    // Byte positions count from one: in {"a": 1,, } the second comma is byte 9.
    const Case cases[] = {
        {nullptr, "cannot open "},
        {"", "cannot read {}: it is empty"},
        {"{\"product\": ", "cannot read {}: not JSON (it ends before the document does)"},
        {"{\"a\": 1,, }", "cannot read {}: not JSON (the error is at byte 9)"},
        {"[1, 2]", "cannot read {}: not a JSON object (it is an array)"},
        {"null", "cannot read {}: not a JSON object (it is null)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        std::filesystem::remove(path);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Read. Empty text still creates the file, which is why that case counts as found.
        if (c.text) std::ofstream(path) << c.text;
        const engine::GameDocument read = engine::GameDocument::Read(dir.Path());
        std::string expected = c.problem;
        if (const auto at = expected.find("{}"); at != std::string::npos) expected.replace(at, 2, path);
        else expected += path;
        EXPECT_EQ(read.problem, expected);
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.found, c.text != nullptr);
        EXPECT_EQ(read.document, nlohmann::json::object()) << "no block of a bad file is handed out";
        EXPECT_EQ(read.Block("product"), nullptr);
    }
}

TEST(GameDocument, OnlyARegularFileWithinTheLimitIsRead) {
    testing_support::TempDir dir;
    const std::filesystem::path path = dir.Path() / "game.json";
    std::filesystem::create_directory(path);
    EXPECT_EQ(engine::GameDocument::Read(dir.Path()).problem, "cannot read " + path.string() + ": it is a folder, not a file");
    std::filesystem::remove(path);
    // Opening a pipe for reading normally blocks until a writer appears, so a Read that simply
    // opened the path would hang here.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << "a pipe with no writer must not hold the read";
    EXPECT_NE(engine::GameDocument::Read(dir.Path()).problem.find("not a regular file"), std::string::npos);
    std::filesystem::remove(path);
    {
        std::ofstream out(path);
        // The wrapping adds 11 bytes to MAX_BYTES of padding. The text is valid JSON, so size is
        // the only ground for refusal.
        out << "{\"pad\": \"" << std::string(engine::GameDocument::MAX_BYTES, 'x') << "\"}";
    }
    const engine::GameDocument large = engine::GameDocument::Read(dir.Path());
    EXPECT_NE(large.problem.find("larger than"), std::string::npos) << large.problem;
    EXPECT_EQ(large.Block("pad"), nullptr);
}

TEST(GameDocument, TheEngineTakesTheDocumentItIsHandedAndReadsNoOther) {
    auto handed = std::make_shared<engine::GameDocument>();
    handed->document = {{"product", {{"name", "Handed"}, {"identifier", "org.example.handed"}, {"version", "9"}}},
                        {"shooter", {{"bodyStayTime", 2}}}};
    engine::EngineSettings settings;
    settings.assetsDir = OUTPOST_SOURCE_DIR "/assets";  // whose game.json names another product
    settings.gameDocument = handed;
    settings.makeTransport = [](const engine::WebSettings&) { return std::make_unique<engine::OfflineTransport>(); };
    const engine::Engine engine(settings);
    // Comparing addresses shows that the engine keeps the handed object itself, not an equal copy.
    EXPECT_EQ(&engine.gameDocument(), handed.get());
    EXPECT_EQ(engine::Application::productName(), "Handed");
    EXPECT_EQ(engine::Application::version(), "9");
    ASSERT_NE(engine.gameDocument().Block("shooter"), nullptr);
    EXPECT_EQ(engine.gameDocument().Block("shooter")->at("bodyStayTime"), 2);
}

}  // namespace
