// Text resources of a game data folder a modder has changed: whatever is
// there by a resource's name, the read ends, and a file that holds no
// document is named in the log rather than read as one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/Resources.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class TextResources : public testing::Test {
protected:
    fs::path File() const { return assets_.Path() / "Resources" / "AdKeys.json"; }
    void SetUp() override { fs::create_directories(assets_.Path() / "Resources"); }

    testing_support::TempDir assets_;
    testing_support::LogCapture log_;
};

TEST_F(TextResources, ADocumentIsReadWhole) {
    std::ofstream(File()) << R"({"android":{}})";
    EXPECT_EQ(engine::Resources(assets_.Path()).ReadText("AdKeys"), R"({"android":{}})");
    EXPECT_TRUE(log_.Texts(engine::LogLevel::Error).empty());
}

TEST_F(TextResources, WhatHoldsNoDocumentIsNamedAndNotRead) {
    struct Case {
        const char* what;
        void (*make)(const fs::path&);
        const char* named;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, "is a folder"},
        // Reading a FIFO would wait for a writer forever; /dev/zero would never end.
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }, "not a regular file"},
        {"a device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, "not a regular file"},
        {"a file over the limit",
         [](const fs::path& at) {
             std::ofstream(at) << "{}";
             fs::resize_file(at, engine::Resources::MAX_TEXT_BYTES + 1);
         },
         "is larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(File());
        c.make(File());
        log_.Clear();
        EXPECT_EQ(engine::Resources(assets_.Path()).ReadText("AdKeys"), std::nullopt);
        const auto errors = log_.Texts(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(File().string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.named), std::string::npos) << errors[0];
    }
}

}  // namespace
