// `outpost window` as a person starts it: the autoplayer plays a mission to
// its result in the window and the program quits cleanly with the profile
// kept; bad options, a missing display and a data folder another run holds
// fail with a message, never as success.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/app/DataFolderLock.h"
#include "outpost/RunTool.h"
#include "desktop/VirtualDisplay.h"
#include "support/AssetsCopy.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"

namespace {

using outpost_tests::RunTool;
using outpost_tests::ToolRun;

TEST(WindowCommand, AutoplayPlaysAMissionToItsResultAndQuitsWithTheProfileKept) {
    REQUIRE_VIRTUAL_DISPLAY();
    testing_support::TempDir data;
    const std::string shot = (std::filesystem::path(OUTPOST_BINARY_DIR) / "screenshots").string();
    std::filesystem::create_directories(shot);
    // The run has to reach frame 1200: a screenshot due after the last frame turns the exit status
    // into 1, as EveryScreenshotAskedForIsWrittenOrTheRunFails shows.
    const ToolRun run = RunTool({"window", "--autoplay", "--missions", "1", "--fixed-step", "--size", "640x360", "--seed", "3",
                                 "--data-dir", data.Path().string(), "--screenshot-at", "1200=" + shot + "/autoplay.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("missions won: 1"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("frame work ms: p50"), std::string::npos) << run.out;
    EXPECT_TRUE(std::filesystem::exists(shot + "/autoplay.png"));

    // A second process reads the profile, so the counter must have reached the disk and not just
    // the first run's memory.
    const ToolRun prefs = RunTool({"prefs", "list", "--data-dir", data.Path().string()});
    ASSERT_EQ(prefs.status, 0) << prefs.err;
    EXPECT_NE(prefs.out.find("\"_Mission\""), std::string::npos) << "the mission counter was stored: " << prefs.out;
}

// The tutorial fights nobody; the missions after it end only when the autoplayer aims and fires,
// which the window's keyboard and mouse must leave to it.
TEST(WindowCommand, AutoplayFightsTheMissionsAfterTheTutorialToTheirResult) {
    REQUIRE_VIRTUAL_DISPLAY();
    testing_support::TempDir data;
    // The first mission of a fresh profile is the tutorial. A headless run gets it out of the way,
    // and the window run below carries on from the same data folder with the mission after it.
    const ToolRun tutorial = RunTool({"play", "--offline", "--missions", "1", "--seed", "3", "--data-dir", data.Path().string()});
    ASSERT_EQ(tutorial.status, 0) << tutorial.err;
    outpost_tests::RunHow bounded;
    bounded.limit = std::chrono::minutes(2);  // a few seconds once the autoplayer fights
    const ToolRun run = RunTool({"window", "--autoplay", "--missions", "1", "--fixed-step", "--mute", "--size", "64x64",
                                 "--seed", "3", "--data-dir", data.Path().string()},
                                bounded);
    ASSERT_FALSE(run.timedOut) << "the mission never ended";
    ASSERT_EQ(run.status, 0) << run.err;
    // Either result will do: what is tested is that the fight comes to an end, not that the
    // autoplayer wins it.
    EXPECT_TRUE(run.out.find("missions won: 1") != std::string::npos || run.out.find("missions lost: 1") != std::string::npos)
        << run.out;
}

// Unattended as play is, so held to play's allowance for each part of the run.
TEST(WindowCommand, AnAutoplayedMissionThatCanNeverEndFailsTheRunAtItsTimeLimit) {
    REQUIRE_VIRTUAL_DISPLAY();
    // The tutorial's first hint waits for ever, so the tutorial is never over.
    const testing_support::AssetsCopy assets([](nlohmann::json& game) { game["tutorial"]["hints"][0]["delay"] = 1e9; });
    testing_support::TempDir data;
    const ToolRun run = RunTool({"window", "--assets", assets.Path().string(), "--autoplay", "--missions", "1", "--fixed-step",
                                 "--mute", "--size", "16x16", "--data-dir", data.Path().string()});
    ASSERT_FALSE(run.timedOut) << "the run went on past the mission's allowance";
    // Status 1 is a run that failed; a command line that was refused gives 2, as the option tests
    // below expect.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("outpost: a mission took longer than 900 simulated seconds (mission 1, "), std::string::npos)
        << run.err;
    // A mission cut off by the limit counts as neither won nor lost, and the summary is still
    // printed although the run fails.
    EXPECT_NE(run.out.find("missions won: 0\nmissions lost: 0\nframes: "), std::string::npos) << run.out;
}

// A kill is no closed window: the run ends as a quit does, its progress kept and its figures
// printed, and then the process ends by the signal, as play's does, rather than passing for done.
TEST(WindowCommand, ARunStoppedByASignalKeepsItsProgressAndEndsByThatSignal) {
    REQUIRE_VIRTUAL_DISPLAY();
    testing_support::TempDir data, output;
    // The captured output goes to a folder of its own, so that the data folder holds just what the
    // game puts there.
    const std::filesystem::path out = output.Path() / "out", err = output.Path() / "err";
    // Spawned directly because RunTool hands back a finished run, while this test needs the pid of
    // a live one to signal. The huge mission count keeps the run from ending by itself before the
    // signal arrives.
    const pid_t window = testing_support::SpawnChild(
        OUTPOST_BINARY_DIR "/apps/outpost/outpost",
        {"window", "--autoplay", "--missions", "100000", "--fixed-step", "--mute", "--size", "16x16", "--data-dir",
         data.Path().string()},
        out, err);
    ASSERT_GT(window, 0);
    // A mission in, so that there is progress to keep.
    const auto givenUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // Polls the stored profile from outside while the window run is still playing. Running out of
    // time does not fail here; the check for the mission counter at the end of the test does that.
    while (RunTool({"prefs", "list", "--data-dir", data.Path().string()}).out.find("\"_Mission\"") == std::string::npos &&
           std::chrono::steady_clock::now() < givenUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(window, SIGTERM);
    int status = 0;
    // A run that outlives its minute is killed and reaped before the test fails, so it does not
    // linger and keep hold of the data folder.
    if (!testing_support::WaitForChildUntil(window, std::chrono::steady_clock::now() + std::chrono::seconds(60), status)) {
        testing_support::KillAndReap(window);
        FAIL() << "the run went on after SIGTERM";
    }
    const std::string printed = testing_support::ReadWholeFile(out), said = testing_support::ReadWholeFile(err);
    // WIFSIGNALED holds only when the signal itself ended the process. A handler that merely
    // exited with 143 (128 + 15, the shell's way of reporting SIGTERM) would count as a normal
    // exit and fail here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status) << "\n" << printed << said;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_NE(said.find("outpost: stopped by SIGTERM at frame "), std::string::npos) << said;
    EXPECT_NE(printed.find("missions won: "), std::string::npos) << printed;
    EXPECT_NE(printed.find("frame work ms: p50"), std::string::npos) << printed;
    const ToolRun prefs = RunTool({"prefs", "list", "--data-dir", data.Path().string()});
    ASSERT_EQ(prefs.status, 0) << prefs.err;
    EXPECT_NE(prefs.out.find("\"_Mission\""), std::string::npos) << "the progress was kept: " << prefs.out;
}

TEST(WindowCommand, EveryScreenshotAskedForIsWrittenOrTheRunFails) {
    REQUIRE_VIRTUAL_DISPLAY();
    testing_support::TempDir folder;
    const std::filesystem::path shots = folder.Path();
    // Of five frames, frame 3 is asked for twice under different names and frame 9 is never
    // reached. One shot that cannot be taken must fail the run without costing the two that could.
    const ToolRun run = RunTool({"window", "--frames", "5", "--fixed-step", "--mute", "--size", "64x64",
                                 "--data-dir", (folder.Path() / "profile").string(),
                                 "--screenshot-at", "3=" + (shots / "a.png").string(),
                                 "--screenshot-at", "3=" + (shots / "b.png").string(),
                                 "--screenshot-at", "9=" + (shots / "late.png").string()});
    EXPECT_EQ(run.status, 1) << "frame 9 is past the run's last";
    EXPECT_TRUE(std::filesystem::exists(shots / "a.png")) << "two files of one frame";
    EXPECT_TRUE(std::filesystem::exists(shots / "b.png"));
    EXPECT_FALSE(std::filesystem::exists(shots / "late.png"));
    EXPECT_NE(run.err.find("late.png was not written: the run ended at frame 5"), std::string::npos) << run.err;
}

TEST(WindowCommand, ATraceNotWrittenWholeFailsTheRun) {
    REQUIRE_VIRTUAL_DISPLAY();
    testing_support::TempDir data;
    // /dev/full opens normally but fails writes with "no space left". A short trace may sit in a
    // buffer until it is flushed or closed, so an error that surfaces only then has to be noticed
    // too.
    const ToolRun run = RunTool({"window", "--frames", "5", "--fixed-step", "--mute", "--size", "64x64", "--trace", "/dev/full",
                                 "--data-dir", data.Path().string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write the trace to /dev/full"), std::string::npos) << run.err;
}

TEST(WindowCommand, ProgressThatCouldNotBeSavedFailsTheRun) {
    REQUIRE_VIRTUAL_DISPLAY();
    // A file system of its own can be turned read-only without affecting anything else on the
    // machine.
    testing_support::SmallFileSystem fs(4 * 1024 * 1024);
    const std::string folder = fs.Path().string();
    // Played while the folder is still writable, so the window run starts from an existing profile
    // and it is the saving of new progress that fails.
    const ToolRun first = RunTool({"play", "--offline", "--missions", "1", "--data-dir", folder});
    ASSERT_EQ(first.status, 0) << first.err;
    if (!fs.SetReadOnly(true)) GTEST_SKIP() << fs.Limitation();
    const ToolRun run = RunTool({"window", "--autoplay", "--missions", "1", "--fixed-step", "--mute", "--size", "64x64",
                                 "--data-dir", folder});
    EXPECT_EQ(run.status, 1);
    // The mission is still played and reported as won; the status and the message are what tell
    // the player that the win was not kept.
    EXPECT_NE(run.out.find("missions won: 1"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("the progress of this run was not saved in " + folder), std::string::npos) << run.err;
}

// Needs no virtual display, because the size is refused while the command line is read, before a
// window is tried.
TEST(WindowCommand, ASizeNoWindowCanHaveIsAWrongCommandLineThatTouchesNothing) {
    testing_support::TempDir folder;
    const std::filesystem::path trace = folder.Path() / "run.jsonl";
    const std::filesystem::path data = folder.Path() / "profile";
    // The trace file starts with known text, so a run that opened it for writing before checking
    // its options would be caught by the emptied file.
    std::ofstream(trace) << "kept\n";
    // Both ends of the range are tried from just outside: 15 is one below the least side and 8193
    // one above the greatest. The others are a zero, a negative and a far too large height.
    for (const char* size : {"0x0", "15x720", "1280x-720", "8193x720", "1280x100000"}) {
        SCOPED_TRACE(size);
        const ToolRun run = RunTool({"window", "--size", size, "--trace", trace.string(), "--data-dir", data.string()});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("--size wants WIDTHxHEIGHT, each from 16 to 8192"), std::string::npos) << run.err;
        EXPECT_EQ(testing_support::ReadWholeFile(trace), "kept\n");
        EXPECT_FALSE(std::filesystem::exists(data));
    }
}

// No sound device: one line says so and the game plays on, mute.
TEST(WindowCommand, WithoutASoundDeviceOneLineSaysSoAndTheRunPlaysMute) {
    REQUIRE_VIRTUAL_DISPLAY();
    testing_support::TempDir data;
    outpost_tests::RunHow how;
    // Overrides the dummy audio driver that starting the virtual display put in the environment,
    // which works without a device. With ALSA chosen and its configuration file missing, opening
    // the sound must fail.
    how.setup = "export SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=/nonexistent/alsa.conf";
    const ToolRun run = RunTool({"window", "--frames", "20", "--fixed-step", "--offline", "--data-dir", data.Path().string()}, how);
    ASSERT_EQ(run.status, 0) << run.err;
    // Counts newlines over the whole error output, so any other warning printed during the run
    // fails this test as well.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("; playing mute"), std::string::npos) << run.err;
}

TEST(WindowCommand, BadOptionsAndNoDisplayFailWithAMessage) {
    testing_support::TempDir data;
    const ToolRun size = RunTool({"window", "--size", "wide", "--data-dir", data.Path().string()});
    EXPECT_EQ(size.status, 2);
    EXPECT_NE(size.err.find("--size wants WIDTHxHEIGHT"), std::string::npos) << size.err;
    // The form FRAME=FILE is right here, but frame 0 is refused.
    const ToolRun shot = RunTool({"window", "--screenshot-at", "0=x.png", "--data-dir", data.Path().string()});
    EXPECT_EQ(shot.status, 2);
    EXPECT_NE(shot.err.find("--screenshot-at wants FRAME=FILE"), std::string::npos) << shot.err;
    // The catalogue is chosen as in play: one source, and a trust file only with a backend.
    for (const auto& [arguments, says] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--offline", "--catalogue", "https://127.0.0.1/"}, "--catalogue excludes --offline"},
             {{"--ca-file", OUTPOST_SOURCE_DIR "/README.md"}, "--ca-file requires --catalogue"},
             {{"--catalogue", "https://127.0.0.1/", "--ca-file", OUTPOST_SOURCE_DIR "/README.md"}, "no PEM certificate"}}) {
        // The README in the last case is a file that exists and can be read, so that refusal is
        // about its content, not about a missing path.
        std::vector<std::string> command{"window", "--data-dir", data.Path().string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const ToolRun run = RunTool(command);
        EXPECT_EQ(run.status, 2) << says;
        EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
    }

    // No display to open the window on: a clear failure, nothing played.
    const char* display = std::getenv("DISPLAY");
    // Copied before setenv, which may invalidate the pointer getenv returned. Afterwards the
    // pointer serves only to tell whether the variable was set at all.
    const std::string kept = display ? display : "";
    setenv("DISPLAY", ":65000", 1);
    const ToolRun none = RunTool({"window", "--frames", "5", "--data-dir", data.Path().string()});
    const std::filesystem::path trace = data.Path() / "run.jsonl";
    std::ofstream(trace) << "kept\n";
    const ToolRun traced = RunTool({"window", "--frames", "5", "--data-dir", data.Path().string(), "--trace", trace.string()});
    // Restored before the checks: EnsureVirtualDisplay sets DISPLAY on its first call only, so a
    // value lost here would not come back for later window tests in the same process.
    if (display) setenv("DISPLAY", kept.c_str(), 1);
    else unsetenv("DISPLAY");
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("cannot open a window"), std::string::npos) << none.err;
    EXPECT_EQ(traced.status, 1);
    EXPECT_EQ(testing_support::ReadWholeFile(trace), "kept\n") << "a run that never started keeps the earlier trace";
}

TEST(WindowCommand, ADataFolderAnotherRunHoldsIsRefusedBeforeTheWindowOpens) {
    testing_support::TempDir data;
    std::string problem;
    // The test process itself plays the other run. The lock lasts as long as this object, so it
    // has to stay in scope until the tool has finished.
    const auto held = engine::DataFolderLock::Take(data.Path(), problem);
    ASSERT_TRUE(held) << problem;
    const ToolRun run = RunTool({"window", "--frames", "5", "--data-dir", data.Path().string()});
    // The status alone would not prove the order, since a missing display gives 1 too; the message
    // below shows that the folder was what stopped the run.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("data folder " + data.Path().string() + " is in use by another run of the game"),
              std::string::npos)
        << run.err;
    // Checked while the lock is still held: neither the lock nor the refused run may leave a file
    // in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(data.Path()));
}

}  // namespace
