// The link opener is a process of its own: it inherits no descriptor of
// ours, and quitting never waits for it to end.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "engine/app/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Trace.h"
#include "support/TempDir.h"

namespace {

class UrlOpener : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::SetStderrEnabled(false);
        record_ = dir_.Path() / "args.txt";
        setenv("RECORD_ARGS_FILE", record_.c_str(), 1);
        settings_.urlOpener = OUTPOST_BINARY_DIR "/tests/record_args";
    }
    void TearDown() override {
        unsetenv("RECORD_ARGS_FILE");
        unsetenv("RECORD_ARGS_LINGER");
    }
    // The opener's record (args.txt, args.txt.fds, ...) once it has written it.
    std::string Recorded(const std::string& suffix = "") {
        for (int i = 0; i < 500 && !std::filesystem::exists(record_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record_.string() + suffix);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    testing_support::TempDir dir_;
    std::filesystem::path record_;
    engine::ApplicationSettings settings_;
};

}  // namespace

TEST_F(UrlOpener, InheritsNoDescriptorOfOurs) {
    engine::TraceFile trace((dir_.Path() / "trace.jsonl").string());
    ASSERT_TRUE(trace.ok());
    // One opened without close-on-exec, as a library might.
    const int plain = open((dir_.Path() / "plain").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(plain, 0);
    {
        engine::ApplicationState state(settings_, dir_.Path());
        state.OpenURL("https://example.com/");
        EXPECT_EQ(Recorded(), "https://example.com/\n");
        EXPECT_EQ(Recorded(".fds"), "") << "descriptors above 2 that the opener inherited";
    }
    close(plain);
}

TEST_F(UrlOpener, QuitDoesNotWaitForTheOpenerToEnd) {
    setenv("RECORD_ARGS_LINGER", "1", 1);
    auto state = std::make_unique<engine::ApplicationState>(settings_, dir_.Path());
    state->OpenURL("https://example.com/privacy");
    ASSERT_EQ(Recorded(), "https://example.com/privacy\n");
    const pid_t opener = std::stoi(Recorded(".pid"));
    state.reset();
    // Still running (it lingers 30 s): the state's end did not wait for it.
    int status = 0;
    EXPECT_EQ(waitpid(opener, &status, WNOHANG), 0);
    kill(opener, SIGKILL);
    waitpid(opener, &status, 0);
}
