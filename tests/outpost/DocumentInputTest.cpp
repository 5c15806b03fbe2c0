// What the document checks read: a regular file of at most the game's own
// limit. Anything else is refused with a message that says what it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunTool.h"
#include "support/TempDir.h"

using outpost_tests::RunTool;
using outpost_tests::ToolRun;

TEST(DocumentInput, FoldersSpecialFilesAndOversizedFilesAreRefused) {
    testing_support::TempDir dir;
    const std::filesystem::path large = dir.Path() / "large.json";
    {
        std::ofstream out(large, std::ios::binary);
        out << '[' << std::string(8 * 1024 * 1024, ' ') << ']';  // one byte over 8 MiB
    }
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/dev/zero", "/dev/zero is not a regular file"},
        {dir.Path().string(), dir.Path().string() + " is a folder, not a document"},
        {large.string(), large.string() + " is larger than 8388608 bytes"},
        {(dir.Path() / "missing.json").string(), "cannot open " + (dir.Path() / "missing.json").string()},
    };
    for (const char* command : {"adkeys", "catalogue"}) {
        for (const auto& [file, message] : cases) {
            SCOPED_TRACE(std::string(command) + " " + file);
            const ToolRun run = RunTool({command, "check", file});
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        }
    }
}
