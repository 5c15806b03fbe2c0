// `outpost play` refuses what it cannot honour: a data folder that cannot
// hold a profile or that another run holds, a seed outside 64 bits, a trace
// that cannot be written, progress that could not be saved. Each ends
// non-zero and says why.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunTool.h"
#include "engine/app/DataFolderLock.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"

using outpost_tests::RunHow;
using outpost_tests::RunTool;
using outpost_tests::ToolRun;

TEST(PlayRefusals, DataFolderThatCannotHoldAProfileIsNamedBeforeAnythingIsPlayed) {
    testing_support::TempDir dir;
    const std::filesystem::path file = dir.Path() / "a-file";
    std::ofstream(file) << "not a folder";
    // A pipe by the database's name held the run for good; a folder by it was played to the end.
    const std::filesystem::path pipe = dir.Path() / "pipe", folderByName = dir.Path() / "folder";
    std::filesystem::create_directories(pipe);
    ASSERT_EQ(mkfifo((pipe / "prefs.sqlite").c_str(), 0644), 0);
    std::filesystem::create_directories(folderByName / "prefs.sqlite");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {file.string(), "is not a folder"},
        {(file / "below").string(), "cannot be created"},
        {"/proc", "cannot hold a profile"},
        {pipe.string(), "cannot hold a profile: prefs.sqlite is not a regular file"},
        {folderByName.string(), "cannot hold a profile: prefs.sqlite is a folder"},
    };
    RunHow briefly;
    briefly.limit = std::chrono::seconds(30);
    for (const auto& [folder, why] : cases) {
        SCOPED_TRACE(folder);
        const ToolRun run = RunTool({"play", "--missions", "1", "--data-dir", folder}, briefly);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("data folder " + folder + " " + why), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << "no summary of a run that never was";
    }
}

// Two runs on one profile would write their progress over each other's, key by key, and both
// report success: the second is refused while the first holds the folder.
TEST(PlayRefusals, ADataFolderAnotherRunHoldsIsRefusedBeforeAnythingIsWritten) {
    testing_support::TempDir dir;
    const std::string folder = dir.Path().string(), trace = (dir.Path() / "run.jsonl").string();
    {
        std::string problem;
        const auto held = engine::DataFolderLock::Take(dir.Path(), problem);
        ASSERT_TRUE(held) << problem;
        const ToolRun refused = RunTool({"play", "--missions", "1", "--data-dir", folder, "--trace", trace});
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("data folder " + folder + " is in use by another run of the game"), std::string::npos)
            << refused.err;
        EXPECT_EQ(refused.out, "");
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "no profile, no trace";
    }
    const ToolRun after = RunTool({"play", "--missions", "1", "--data-dir", folder});
    EXPECT_EQ(after.status, 0) << after.err;
}

TEST(PlayRefusals, SeedIsAWholeNumberOf64Bits) {
    for (const char* seed : {"-1", "18446744073709551616", "99999999999999999999999", "+5", "1e3", "0x10", ""}) {
        SCOPED_TRACE(seed);
        const ToolRun run = RunTool({"play", "--missions", "1", std::string("--seed=") + seed});
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find("--seed"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    for (const char* seed : {"0", "18446744073709551615"}) {
        SCOPED_TRACE(seed);
        const ToolRun run = RunTool({"play", "--missions", "1", "--seed", seed});
        EXPECT_EQ(run.status, 0) << run.err;
    }
}

TEST(PlayRefusals, TraceThatCannotBeWrittenWholeFailsTheRun) {
    const ToolRun run = RunTool({"play", "--missions", "1", "--trace", "/dev/full"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write the trace to /dev/full: No space left on device"), std::string::npos)
        << run.err;
}

TEST(PlayRefusals, ProgressThatCouldNotBeSavedFailsTheRun) {
    testing_support::SmallFileSystem fs(4 * 1024 * 1024);
    const std::string folder = (fs.Path() / "profile").string(), empty = (fs.Path() / "empty").string();
    std::filesystem::create_directories(empty);
    const ToolRun first = RunTool({"play", "--missions", "1", "--data-dir", folder});
    ASSERT_EQ(first.status, 0) << first.err;
    if (!fs.SetReadOnly(true)) GTEST_SKIP() << fs.Limitation();
    // The profile is there to read, so the run is played; its progress cannot be kept.
    const ToolRun second = RunTool({"play", "--missions", "1", "--data-dir", folder});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.out.find("missions won: 1"), std::string::npos) << second.out;
    EXPECT_NE(second.err.find("the progress of this run was not saved in " + folder), std::string::npos) << second.err;
    // No profile to read: nothing is played.
    const ToolRun none = RunTool({"play", "--missions", "1", "--data-dir", empty});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("data folder " + empty + " cannot hold a profile"), std::string::npos) << none.err;
    if (!fs.CanFill()) return;  // a folder without write permission, not a read-only file system
    // The cause by its name, not the "No such file" of the database's last try at a side file.
    for (const ToolRun* run : {&second, &none}) {
        EXPECT_NE(run->err.find("unable to open database file: Read-only file system"), std::string::npos) << run->err;
        EXPECT_EQ(run->err.find("No such file"), std::string::npos) << run->err;
    }
}

// The database's side files as a pipe or a folder: the profile is still read and played, its
// progress cannot be kept, and no open or read of them waits for a writer that never comes.
TEST(PlayRefusals, SideFilesThatAreNoFilesLeaveTheProfileReadOnly) {
    struct Case {
        const char* name;
        bool pipe;  // else a folder
        const char* said;
    };
    const Case cases[] = {
        {"prefs.sqlite-wal", true, "prefs.sqlite-wal is not a regular file"},
        {"prefs.sqlite-shm", true, "prefs.sqlite-shm is not a regular file"},
        {"prefs.sqlite-wal", false, "prefs.sqlite-wal is a folder"},
    };
    RunHow briefly;
    briefly.limit = std::chrono::seconds(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.pipe ? " as a pipe" : " as a folder"));
        testing_support::TempDir dir;
        const std::string folder = dir.Path().string();
        ASSERT_EQ(RunTool({"play", "--offline", "--missions", "1", "--data-dir", folder}).status, 0);
        const std::filesystem::path side = dir.Path() / c.name;
        if (c.pipe) ASSERT_EQ(mkfifo(side.c_str(), 0644), 0);
        else std::filesystem::create_directory(side);
        const ToolRun run = RunTool({"play", "--offline", "--missions", "1", "--data-dir", folder}, briefly);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find("missions won: 1"), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("the progress of this run was not saved in " + folder), std::string::npos) << run.err;
    }
}

// An empty --data-dir (a shell variable that was never set) played on a fresh temporary profile
// that was thrown away (play), or on the player's own profile (window), and exited 0.
TEST(PlayRefusals, AnEmptyDataFolderNameIsAUsageErrorOfEveryCommandThatTakesOne) {
    testing_support::TempDir dir;
    const std::string trace = (dir.Path() / "run.jsonl").string();
    std::ofstream(trace) << "{\"frame\":0,\"t\":0,\"kind\":\"scene\",\"index\":0,\"phase\":\"begin\"}\n";
    const std::vector<std::vector<std::string>> commands = {
        {"play", "--missions", "1", "--offline", "--data-dir", ""},
        {"window", "--frames", "1", "--data-dir", ""},
        {"prefs", "list", "--data-dir", ""},
        {"report", "--trace", trace, "--out", (dir.Path() / "page.html").string(), "--data-dir", ""},
    };
    RunHow briefly;
    briefly.limit = std::chrono::seconds(30);
    for (const auto& arguments : commands) {
        SCOPED_TRACE(arguments[0]);
        const ToolRun run = RunTool(arguments, briefly);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("--data-dir"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "page.html"));
}
