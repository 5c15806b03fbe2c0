// A new player's first minutes, played as a person plays them: `outpost window`
// from a fresh profile under the virtual display, driven only by X input
// events (xdotool: pointer moves, clicks, keys) and watched only through
// screenshots of the display (ImageMagick's import). Through the welcome and
// privacy dialogs, the whole tutorial, a second mission fought with the mouse
// and the keys to its end, the store, the hero screen and back, then the exit
// dialog; the stored profile must show the tutorial done, level 2 open and
// the mission's pay. Each screen's picture stays in screenshots/first-minutes/.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "desktop/VirtualDisplay.h"
#include "engine/image/Png.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "outpost/RunTool.h"

// Named: the window tests build as one unit, and these helpers' names are common ones.
namespace first_minutes {

using Clock = std::chrono::steady_clock;
using Picture = engine::Texture2D;
using Probe = std::function<bool(const Picture&)>;

// The virtual display's size; the window fills it, so display and window pixels agree.
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

/// A whole number the profile listing holds under `key`; -1 when it holds none.
long IntPref(const std::string& listing, const std::string& key) {
    const std::string head = R"({"key":")" + key + R"(","kind":"int","value":)";
    const auto at = listing.find(head);
    return at == std::string::npos ? -1 : std::strtol(listing.c_str() + at + head.size(), nullptr, 10);
}

bool Installed(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

engine::Color32 At(const Picture& picture, int x, int y) { return picture.GetPixel(x, y); }

enum class Banner { Top, Bottom };
struct Spot {
    int x, y;
};
/// Where a point of the interface is on screen: given in the canvas's own units (1920x1080,
/// from its centre, y up) on a screen whose banner runs along that edge, as the window lays
/// the canvas out in the rest of the screen.
Spot Px(float x, float y, Banner banner) {
    const float strip = HEIGHT * 50.0f / 360.0f;  // a 50 dp banner on a screen 360 dp tall
    const float top = banner == Banner::Top ? strip : 0.0f, bottom = banner == Banner::Top ? HEIGHT : HEIGHT - strip;
    const float scale = std::min(WIDTH / 1920.0f, (bottom - top) / 1080.0f);
    return {static_cast<int>(std::lround(WIDTH / 2.0f + x * scale)), static_cast<int>(std::lround((top + bottom) / 2 - y * scale))};
}
// A control's face, or a dialog's panel (a hovered control is tinted, still light).
bool Light(const Picture& p, Spot at) {
    const auto c = At(p, at.x, at.y);
    return c.r > 225 && c.g > 225 && c.b > 225;
}
// A control's face, looked at below and left of its centre, clear of its label.
bool Face(const Picture& p, Spot at) { return Light(p, {at.x - 25, at.y + 20}); }
// A control's outline crosses the row a few pixels either side of the spot.
bool EdgeNear(const Picture& p, Spot at) {
    for (int x = at.x - 6; x <= at.x + 6; ++x)
        if (const auto c = At(p, x, at.y); c.r < 100 && c.g < 100 && c.b < 110) return true;
    return false;
}
bool Green(const Picture& p, Spot at) {
    const auto c = At(p, at.x, at.y);
    return c.g > c.r + 40 && c.g > c.b + 40;
}
// The menus' backdrop, behind screens without a camera.
bool Backdrop(const Picture& p, Spot at) {
    const auto c = At(p, at.x, at.y);
    return std::abs(c.r - 120) < 12 && std::abs(c.g - 138) < 12 && std::abs(c.b - 158) < 12;
}
// A shown full-screen ad darkens all of it.
bool AdCovers(const Picture& p) {
    for (auto [x, y] : {std::pair{4, HEIGHT / 2}, {WIDTH - 4, HEIGHT - 4}, {WIDTH / 2, HEIGHT - 110}}) {
        const auto c = At(p, x, y);
        if (c.r > 40 || c.g > 40 || c.b > 45) return false;
    }
    return true;
}

class FirstMinutes : public testing::Test {
protected:
    void SetUp() override {
#ifdef OUTPOST_SANITIZED
        GTEST_SKIP() << "played in real time: the plain build runs it, a sanitizer's slowdown would not be a person's pace";
#endif
        REQUIRE_VIRTUAL_DISPLAY();
        for (const char* tool : {"xdotool", "import"})
            if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
        shots_ = std::filesystem::path(OUTPOST_BINARY_DIR) / "screenshots" / "first-minutes";
        std::filesystem::remove_all(shots_);
        std::filesystem::create_directories(shots_);
        const std::string program = OUTPOST_BINARY_DIR "/apps/outpost/outpost";
        game_ = testing_support::SpawnChild(program,
                                            {"window", "--data-dir", (data_.Path() / "profile").string(), "--size",
                                             std::to_string(WIDTH) + "x" + std::to_string(HEIGHT), "--mute"},
                                            data_.Path() / "out", data_.Path() / "err");
        ASSERT_GT(game_, 0) << "cannot start outpost";
    }
    void TearDown() override {
        if (game_ > 0) testing_support::KillAndReap(game_);
    }

    bool Running() {
        int status = 0;
        return game_ > 0 && waitpid(game_, &status, WNOHANG) == 0;
    }
    void Xdo(const std::string& arguments) {
        EXPECT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << "xdotool " << arguments;
    }
    void Click(Spot at) {
        Xdo("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y));
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        Xdo("click 1");
    }
    void Key(const std::string& key) { Xdo("key " + key); }

    /// The display now, as a person sees it.
    Picture Grab() {
        const std::filesystem::path file = data_.Path() / "now.png";
        if (std::system(("import -window root png24:" + file.string() + " 2>/dev/null").c_str()) != 0) return {};
        const std::string bytes = testing_support::ReadWholeFile(file);
        auto decoded = engine::Png::Decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        if (!decoded.Ok() || decoded.texture->Width() != WIDTH || decoded.texture->Height() != HEIGHT) return {};
        return std::move(*decoded.texture);
    }

    /// Waits (ads sat out) until the screen shows what `probe` looks for; keeps that picture as
    /// screenshots/first-minutes/<name>.png.
    bool WaitFor(const std::string& name, const Probe& probe, double seconds) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (Clock::now() < deadline && Running()) {
            Picture now = Grab();
            if (now.Width() == WIDTH && !AdCovers(now) && probe(now)) {
                std::filesystem::copy_file(data_.Path() / "now.png", shots_ / (name + ".png"),
                                           std::filesystem::copy_options::overwrite_existing);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        std::error_code ignored;
        std::filesystem::copy_file(data_.Path() / "now.png", shots_ / (name + "-never.png"),
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        return false;
    }
    /// Clicks at a control until the next screen shows: an ad that came up just before the
    /// click took it, as it would a person's.
    bool ClickUntil(Spot at, const std::string& name, const Probe& next, double seconds = 10) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Click(at);
            if (WaitFor(name, next, seconds)) return true;
        }
        return false;
    }

    testing_support::TempDir data_;
    std::filesystem::path shots_;
    pid_t game_ = -1;
};

// Where each screen's controls are, and what tells the screen apart. The main menu, its
// dialogs, the store and the heroes have the banner below; the others above.
constexpr Banner B = Banner::Bottom, T = Banner::Top;
// The welcome's Claim has its left edge where the privacy question's Yes has its face.
const Probe WELCOME = [](const Picture& p) {
    return Face(p, Px(0, -200, B)) && Light(p, Px(-660, 240, B)) && EdgeNear(p, Px(-180, -200, B));
};
const Probe PRIVACY = [](const Picture& p) {
    return Face(p, Px(-300, -150, B)) && Face(p, Px(300, -150, B)) && Face(p, Px(0, -320, B));
};
const Probe MENU = [](const Picture& p) { return Green(p, Px(-60, 165, B)) && Backdrop(p, Px(-810, -60, B)); };
const Probe SKINS = [](const Picture& p) {
    return Face(p, Px(700, -420, T)) && Face(p, Px(0, -330, T)) && Backdrop(p, Px(0, 165, T));
};
// Level 1 open, level 2 not yet.
const Probe LEVELS = [](const Picture& p) {
    return Face(p, Px(-700, 300, T)) && !Face(p, Px(-500, 300, T)) && Backdrop(p, Px(0, 375, T));
};
const Probe IN_MISSION = [](const Picture& p) {
    const Spot sky = Px(0, 165, T);
    const auto c = At(p, sky.x, sky.y);
    return c.b > c.r + 30 && !Backdrop(p, sky);
};
const Probe TUTORIAL_HINT = [](const Picture& p) { return IN_MISSION(p) && Light(p, Px(-510, 300, T)); };
const Probe TUTORIAL_PLAY = [](const Picture& p) {
    return IN_MISSION(p) && Face(p, Px(-120, -300, T)) && Face(p, Px(120, -300, T));
};
const Probe RESULT = [](const Picture& p) {
    return Face(p, Px(-300, -350, T)) && Backdrop(p, Px(-810, -60, T)) && !Green(p, Px(-60, 165, T));
};
const Probe STORE = [](const Picture& p) {
    return Face(p, Px(-300, 100, B)) && Face(p, Px(300, 100, B)) && !Green(p, Px(-60, 165, B));
};
const Probe HEROES = [](const Picture& p) { return Face(p, Px(-500, 150, B)) && Face(p, Px(500, 150, B)); };
const Probe EXIT_DIALOG = [](const Picture& p) {
    return Face(p, Px(-300, -100, B)) && Face(p, Px(300, -100, B)) && Face(p, Px(0, -260, B));
};

TEST_F(FirstMinutes, ANewPlayerGetsThroughTheTutorialAMissionTheStoreAndTheHeroesAndLeaves) {
    ASSERT_TRUE(WaitFor("welcome", WELCOME, 30))
        << "the welcome dialog never showed: " << testing_support::ReadWholeFile(data_.Path() / "err");
    ASSERT_TRUE(ClickUntil(Px(0, -200, B), "privacy", PRIVACY)) << "Claim did not lead to the privacy question";
    ASSERT_TRUE(ClickUntil(Px(-300, -150, B), "menu", MENU)) << "the consent did not lead to the main menu";
    ASSERT_TRUE(ClickUntil(Px(0, 150, B), "skins", SKINS, 15)) << "Play did not open the skins";
    ASSERT_TRUE(ClickUntil(Px(700, -420, T), "levels", LEVELS)) << "Next did not open the levels";
    ASSERT_TRUE(ClickUntil(Px(-700, 300, T), "tutorial-hint", TUTORIAL_HINT, 20)) << "level 1 did not start the tutorial";
    // The tutorial's hints run their course; then its PLAY button must take a click.
    ASSERT_TRUE(WaitFor("tutorial-play", TUTORIAL_PLAY, 60)) << "the tutorial never offered PLAY";
    ASSERT_TRUE(ClickUntil(Px(0, -300, T), "tutorial-result", RESULT, 15)) << "PLAY did not end the tutorial";

    // The second mission, fought: bursts of fire, a sweep of the mouse, reloads, a few steps.
    ASSERT_TRUE(ClickUntil(Px(300, -350, T), "mission", IN_MISSION, 20)) << "Play Next did not start a mission";
    const auto fightEnds = Clock::now() + std::chrono::seconds(150);
    bool ended = false;
    for (int round = 0; Clock::now() < fightEnds && Running() && !ended; ++round) {
        Xdo("mousedown 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        Xdo("mouseup 1");
        Xdo("mousemove_relative -- " + std::to_string(round % 6 * 8 - 20) + " 0");
        if (round % 5 == 4) Key("r");
        if (round % 7 == 3) Xdo("keydown w sleep 0.3 keyup w");
        Picture now = Grab();
        ended = now.Width() == WIDTH && !AdCovers(now) && RESULT(now);
    }
    ASSERT_TRUE(WaitFor("mission-result", RESULT, 20)) << "the mission never ended";
    ASSERT_TRUE(ClickUntil(Px(-300, -350, T), "menu-again", MENU, 15)) << "Main Menu did not lead back";

    // The store: free grenades for a rewarded video, sat out to its end; back with the back key.
    ASSERT_TRUE(ClickUntil(Px(0, 10, B), "store", STORE)) << "Store did not open";
    Click(Px(300, 100, B));
    ASSERT_TRUE(WaitFor("store-after-video", STORE, 20));
    Key("Escape");
    ASSERT_TRUE(WaitFor("menu-from-store", MENU, 10)) << "the back key did not leave the store";
    ASSERT_TRUE(ClickUntil(Px(0, -130, B), "heroes", HEROES)) << "Heroes did not open";
    Key("Escape");
    ASSERT_TRUE(WaitFor("menu-from-heroes", MENU, 10)) << "the back key did not leave the heroes";

    ASSERT_TRUE(ClickUntil(Px(-700, 470, B), "exit-dialog", EXIT_DIALOG)) << "Exit did not ask";
    Click(Px(-300, -100, B));
    int status = -1;
    ASSERT_TRUE(testing_support::WaitForChildUntil(game_, Clock::now() + std::chrono::seconds(20), status))
        << "Yes did not close the game";
    game_ = -1;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << testing_support::ReadWholeFile(data_.Path() / "err");

    const outpost_tests::ToolRun prefs = outpost_tests::RunTool({"prefs", "list", "--data-dir", (data_.Path() / "profile").string()});
    ASSERT_EQ(prefs.status, 0) << prefs.err;
    EXPECT_EQ(IntPref(prefs.out, "Tutorial"), 0) << "the tutorial done: " << prefs.out;
    EXPECT_GE(IntPref(prefs.out, "_lvlUnlocked"), 2) << "level 2 open: " << prefs.out;
    // The welcome's 500 and the tutorial mission's pay, at the least.
    EXPECT_GE(IntPref(prefs.out, "_cash"), 800) << prefs.out;
}

}  // namespace first_minutes
