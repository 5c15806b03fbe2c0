// An installed program finds its own game data wherever the prefix is moved,
// and every tool answers from there, not from the build tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "RunTool.h"
#include "support/TempDir.h"

using outpost_tests::RunProgram;
using outpost_tests::ToolRun;

namespace {

// Programs are run here as a user would run them, and judged by exit status and output. The first
// test installs the build into a temporary folder, moves it and calls several commands from the
// new place; it needs a finished build tree and cmake on the path. The second reads the loader's
// list of libraries, and the last goes through wrong command lines and help pages. Status 2 stands
// for a usage error, while a command that was understood but failed gives 1.
TEST(InstalledProgram, AMovedPrefixStillPlaysAndItsToolsUseTheInstalledGameData) {
    testing_support::TempDir dir;
    const auto first = dir.Path() / "first";
    // The paths are quoted for the shell, as the build or temporary folder may contain spaces.
    // Output goes to a log beside the prefix and not into it.
    const std::string install = "cmake --install \"" OUTPOST_BINARY_DIR "\" --prefix \"" + first.string() + "\" > \"" +
                                (dir.Path() / "install.log").string() + "\" 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;
    const auto moved = dir.Path() / "moved";
    // After this the original prefix no longer exists, so a program that remembered its install
    // path would find nothing there.
    std::filesystem::rename(first, moved);

    // A mark only the installed copy carries shows which game data answered.
    const auto gameJson = moved / "share/outpost-strike/assets/game.json";
    std::ifstream in(gameJson);
    std::stringstream text;
    text << in.rdbuf();
    // Closed before the same file is opened again for writing below.
    in.close();
    // Only the first version field is replaced, with any spacing around its colon.
    const std::string marked = std::regex_replace(text.str(), std::regex("\"version\"\\s*:\\s*\"[^\"]*\""),
                                                  "\"version\": \"7.7-moved\"", std::regex_constants::format_first_only);
    // Stops the test if the pattern matched nothing, as there would then be no mark to recognise
    // the installed copy by.
    ASSERT_NE(marked, text.str());
    std::ofstream(gameJson, std::ios::trunc) << marked;

    const std::string program = (moved / "bin/outpost").string();
    const ToolRun version = RunProgram(program, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("Outpost Strike 7.7-moved"), std::string::npos) << version.out;

    // The data folder lies in the temporary directory, so this run neither reads nor changes a
    // player's own saves.
    const ToolRun play = RunProgram(program, {"play", "--missions", "1", "--data-dir", (dir.Path() / "data").string()});
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_NE(play.out.find("missions won"), std::string::npos);

    const ToolRun adkeys =
        RunProgram(program, {"adkeys", "check", (moved / "share/outpost-strike/assets/Resources/AdKeys.json").string()});
    EXPECT_EQ(adkeys.status, 0) << adkeys.err;
    const ToolRun secure = RunProgram(program, {"secure", "encrypt", "1"});
    EXPECT_EQ(secure.status, 0) << secure.err;
    // The window command runs the window program installed beside it.
    const ToolRun windowHelp = RunProgram(program, {"window", "--help"});
    EXPECT_EQ(windowHelp.status, 0) << windowHelp.err;
    EXPECT_NE(windowHelp.out.find("--size"), std::string::npos) << windowHelp.out;
    // This has to come last: the help call above needs the window program, and without it the same
    // command must fail with a clear message.
    std::filesystem::remove(moved / "bin/outpost-window");
    const ToolRun noWindow = RunProgram(program, {"window"});
    EXPECT_EQ(noWindow.status, 1);
    EXPECT_NE(noWindow.err.find("cannot start the window program"), std::string::npos) << noWindow.err;
}

// The headless program and the tools start without the window's libraries: the dynamic loader
// lists what a start would load (LD_TRACE_LOADED_OBJECTS, as ldd asks it) without running it.
TEST(Install, TheHeadlessProgramLoadsNoWindowLibraries) {
    // With this variable set, the dynamic loader prints the libraries in place of starting the
    // program, so no arguments are needed.
    const ToolRun loaded = RunTool({}, {.setup = "export LD_TRACE_LOADED_OBJECTS=1"});
    // Shows that the listing worked. Were the output empty, every check for an absent library
    // below would pass without proving a thing.
    ASSERT_NE(loaded.out.find("libc.so"), std::string::npos) << loaded.out << loaded.err;
    for (const char* library : {"libSDL2", "libSDL2_ttf", "libX11", "libGL"})
        EXPECT_EQ(loaded.out.find(library), std::string::npos) << library << " in\n" << loaded.out;
}

TEST(CommandLine, UsageErrorsExitTwoAndNameWhatIsWrong) {
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    // Each text is a part of the expected message. Where it includes the second line, it also
    // checks that the hint names the right level: a wrong option after `secure` points to that
    // command's help and not to the general one.
    const Case cases[] = {
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"play", "--missions", "0"}, "--missions"},
        {{"play", "--bogus"}, "--bogus"},
        {{"play", "--assets", "/no/such/folder"}, "--assets"},
        {{"play", "--offline", "--catalogue", "https://127.0.0.1/"}, "--catalogue excludes --offline"},
        {{"play", "--ca-file", OUTPOST_SOURCE_DIR "/README.md"}, "--ca-file requires --catalogue"},
        {{"play", "--offline", "--web-timeout-ms", "500"}, "--offline excludes --web-timeout-ms"},
        {{"play", "--catalogue", ""}, "must be a base URL"},
        {{"secure", "encrpyt", "hi"}, "unknown command 'secure encrpyt'"},
        {{"image", "hsh", "f"}, "unknown command 'image hsh'"},
        {{"--bogus"}, "unknown option '--bogus'\nRun 'outpost --help'"},
        {{"--bogus=1", "play"}, "unknown option '--bogus'"},
        {{"secure", "-x", "encrypt", "hi"}, "unknown option '-x'\nRun 'outpost secure --help'"},
        {{"secure"}, "subcommand"},
        {{}, "subcommand"},
    };
    for (const Case& c : cases) {
        const ToolRun run = outpost_tests::RunTool(c.arguments);
        // The last case has no arguments at all, so its first one must not be read for the
        // message.
        EXPECT_EQ(run.status, 2) << (c.arguments.empty() ? "(none)" : c.arguments[0]);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    for (const std::vector<std::string>& help :
         {std::vector<std::string>{"play", "--help"}, {"secure", "encrypt", "--help"}, {"secure", "decrypt", "--help"},
          {"adkeys", "check", "--help"}, {"catalogue", "check", "--help"}, {"prefs", "list", "--help"},
          {"report", "--help"}}) {
        const ToolRun run = outpost_tests::RunTool(help);
        EXPECT_EQ(run.status, 0) << help[0];
        // Help that was asked for goes to standard output with status 0, unlike the usage errors
        // above, which are read from standard error.
        EXPECT_NE(run.out.find("Example: outpost"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("--assets"), std::string::npos) << run.out;
    }
}

}  // namespace
