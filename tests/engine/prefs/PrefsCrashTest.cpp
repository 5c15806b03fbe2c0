// Kills a writing process at random moments and checks that every flush it
// reported is on disk, whole, and that the file always reopens cleanly.
// OUTPOST_PREFS_KILLS sets the number of kills (scripts/prefs-soak runs 1,000),
// OUTPOST_PREFS_SEED the random moments.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/core/Debug.h"
#include "engine/prefs/PrefsStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

unsigned long EnvNumber(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

// A running prefs_crash_child with its stdout on a pipe.
class Child {
public:
    Child(const std::string& program, const std::string& dataDir) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(dataDir.c_str()), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0 && out_ >= 0; }

    // Reads what the child prints until the deadline or, if untilLine, its first full line.
    void ReadUntil(Clock::time_point deadline, bool untilLine) {
        while (!(untilLine && output_.find('\n') != std::string::npos)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return;
            pollfd pfd{out_, POLLIN, 0};
            if (poll(&pfd, 1, static_cast<int>(left)) <= 0) continue;
            if (!ReadSome()) return;
        }
    }

    // SIGKILL, then everything it printed before dying. False if it had died on its own.
    bool KillAndDrain(std::string& why) {
        kill(pid_, SIGKILL);
        while (ReadSome()) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
        why = WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status)) : "died otherwise";
        return false;
    }

    // The last counter on a complete line, or -1.
    long LastReported() const {
        const auto end = output_.rfind('\n');
        if (end == std::string::npos) return -1;
        const auto start = output_.rfind('\n', end - 1);
        return std::stol(output_.substr(start == std::string::npos ? 0 : start + 1, end));
    }

private:
    bool ReadSome() {
        char buffer[4096];
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0) return false;
        output_.append(buffer, static_cast<size_t>(n));
        // Only the tail matters; keep the buffer small on long runs.
        if (output_.size() > 65536) output_.erase(0, output_.size() - 4096);
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};

// What the store must hold once counters 1..counter have all committed.
void ExpectWholeState(const engine::PrefsStore& store, int counter) {
    ASSERT_EQ(store.GetInt("counter"), counter);
    if (counter == 0) {
        EXPECT_TRUE(store.Entries().empty());
        return;
    }
    EXPECT_EQ(store.GetFloat("f"), static_cast<float>(counter) * 0.5f);
    EXPECT_EQ(store.GetString("s").substr(0, store.GetString("s").find('p')), "value-" + std::to_string(counter));
    for (int j = 0; j < 20; ++j) {
        const int last = counter - ((counter - j) % 20 + 20) % 20;  // newest c <= counter with c % 20 == j
        const std::string key = "k" + std::to_string(j);
        if (last >= 1)
            EXPECT_EQ(store.GetInt(key, -1), last) << key;
        else
            EXPECT_FALSE(store.HasKey(key)) << key;
    }
}

}  // namespace

TEST(PrefsCrash, KilledWriterLosesNoReportedFlush) {
    engine::Debug::SetStderrEnabled(false);
    const std::string program = OUTPOST_BINARY_DIR "/tests/prefs_crash_child";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    const unsigned long kills = EnvNumber("OUTPOST_PREFS_KILLS", 30);
    const unsigned long seed = EnvNumber("OUTPOST_PREFS_SEED", 20240611);
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
    testing_support::TempDir dir;
    long reported = 0;  // the newest counter any child has reported as committed

    for (unsigned long round = 0; round < kills; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", kill " + std::to_string(round));
        Child child(program, dir.Path().string());
        ASSERT_TRUE(child.Started());
        // Half the kills land anywhere from start-up on (opening, recovery);
        // the other half while the child is already flushing frame after frame.
        if (rng() % 2 == 0) {
            child.ReadUntil(Clock::now() + std::chrono::seconds(20), true);
            ASSERT_GE(child.LastReported(), 1) << "the child reported no flush";
        }
        child.ReadUntil(Clock::now() + std::chrono::microseconds(rng() % 20000), false);
        std::string why;
        ASSERT_TRUE(child.KillAndDrain(why)) << "prefs_crash_child " << why;
        if (child.LastReported() >= 0) reported = child.LastReported();

        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            ASSERT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
        testing_support::LogCapture log;
        engine::PrefsStore store(dir.Path());
        ASSERT_TRUE(store.IsPersistent());
        EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
        const int stored = store.GetInt("counter");
        ASSERT_GE(stored, reported) << "a reported flush was lost";
        ExpectWholeState(store, stored);
        if (HasFailure()) return;
    }
    RecordProperty("last_counter", std::to_string(reported));
}
