// Output that never reached its reader is a failed command, whichever
// command it was: a full disk and a closed descriptor alike.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "RunTool.h"
#include "engine/core/Debug.h"
#include "engine/prefs/PrefsStore.h"
#include "support/TempDir.h"

using outpost_tests::RunTool;
using outpost_tests::ToolRun;

namespace {

// Writes small inputs to a temporary directory, then runs each command in a table twice, once with
// standard output on a full device and once with it closed. Each run must end with status 1 and
// explain itself on standard error, which stays captured because only the other stream is
// redirected. The inputs are made first so that the commands have something to read and print.
TEST(StandardOutput, OutputThatCannotBeWrittenFailsTheCommand) {
    testing_support::TempDir dir;
    {
        engine::Debug::SetStderrEnabled(false);
        // The block ends the store's life before any command opens the same directory.
        engine::PrefsStore store(dir.Path() / "data");
        store.SetInt("_cash", 250);
        ASSERT_TRUE(store.Flush());
    }
    std::ofstream(dir.Path() / "genre.json") << "{}\n";
    std::ofstream(dir.Path() / "trace.jsonl") << R"({"frame":1,"t":0.5,"kind":"log","level":"message","text":"x"})" << '\n';
    constexpr const char* COMMON = "writing to standard output failed";
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    // Eight commands share one message; the report, writing its page to "-", has its own.
    const Case cases[] = {
        {{"secure", "encrypt", "hello"}, COMMON},
        {{"secure", "decrypt", "Uasbt1yQcKOWC0sg4byYog=="}, COMMON},
        {{"prefs", "list", "--data-dir", (dir.Path() / "data").string()}, COMMON},
        {{"image", "hash", OUTPOST_SOURCE_DIR "/assets/catalogue/pictures/g0_banner.png"}, COMMON},
        {{"catalogue", "check", (dir.Path() / "genre.json").string()}, COMMON},
        {{"adkeys", "check", OUTPOST_SOURCE_DIR "/assets/Resources/AdKeys.json"}, COMMON},
        {{"play", "--missions", "1", "--offline"}, COMMON},
        {{"--help"}, COMMON},
        {{"report", "--trace", (dir.Path() / "trace.jsonl").string(), "--out", "-"}, "writing the page to standard output failed"},
    };
    // /dev/full opens normally and fails on writing; ">&-" leaves no descriptor at all.
    for (const char* redirection : {"> /dev/full", ">&-"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.arguments[0] + " " + redirection);
            const ToolRun run = RunTool(c.arguments, {.redirections = redirection});
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        }
    }
}

}  // namespace
