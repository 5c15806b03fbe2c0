// The game in a window under a virtual display: screenshots of the splash,
// the main menu, the level grid, the hero screen and a mission, each checked
// for what a person must see there; clicks, the back key and the fire button
// arriving through SDL's own event queue. The pictures stay in the build
// folder (screenshots/) for a person to look at.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include <glm/glm.hpp>

#include "content/Scenes.h"
#include "data/Profile.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/Transform.h"
#include "desktop/AdPainter.h"
#include "desktop/UiPainter.h"
#include "desktop/VirtualDisplay.h"
#include "desktop/Window.h"
#include "platform/shooter/Level.h"
#include "platform/shooter/NpcHealth.h"
#include "platform/shooter/PlayerController.h"
#include "support/GameFixture.h"

using data::Profile;

namespace {

using desktop::Window;
using engine::Color32;

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

std::filesystem::path ScreenshotDir() {
    const std::filesystem::path dir = std::filesystem::path(OUTPOST_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    return dir;
}

class GameWindow : public testing_support::GameTest {
protected:
    bool StartAtSplash() const override { return false; }

    void SetUp() override {
        REQUIRE_VIRTUAL_DISPLAY();
        GameTest::SetUp();
        std::string error;
        window_ = Window::Open({WIDTH, HEIGHT, "Outpost Strike (test)", true, content::MISSION_HUD_CANVAS}, error);
        ASSERT_TRUE(window_) << error;
    }
    void TearDown() override {
        window_.reset();
        GameTest::TearDown();
    }

    /// One frame as the window runs it: events in, the frame, the picture out.
    void Frame() {
        ASSERT_TRUE(window_->PumpEvents(engine()));
        engine().Step();
        window_->Draw(engine());
    }
    void Frames(int count) {
        for (int i = 0; i < count && !HasFatalFailure(); ++i) Frame();
    }
    /// Frames until the predicate holds; false after maxFrames.
    template <class F>
    bool FramesUntil(F&& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
            if (HasFatalFailure()) return false;
        }
        return done();
    }
    /// A person waits for a shown ad to close before tapping on.
    void WaitOutAds() {
        for (int i = 0; i < 1200 && desktop::AdCoversScreen(); ++i) Frame();
        ASSERT_FALSE(desktop::AdCoversScreen()) << "an ad that never closes";
    }
    static bool Active(const char* path) { return engine::GameObject::Find(path) != nullptr; }

    /// Saves the frame (once no ad covers it) under screenshots/ and returns it.
    const engine::Texture2D& Shot(const std::string& name) {
        if (desktop::AdCoversScreen()) {
            WaitOutAds();
            Frames(20);
        }
        std::string error;
        EXPECT_TRUE(window_->SaveScreenshot(ScreenshotDir() / (name + ".png"), error)) << error;
        return window_->painter().frame();
    }

    /// Where the element at that path is on screen (x0, y0, x1, y1), as the painter laid it out.
    glm::vec4 ScreenBox(const char* path) {
        engine::GameObject* object = engine::GameObject::Find(path);
        if (!object) {
            ADD_FAILURE() << "no active " << path;
            return {};
        }
        for (const auto& element : desktop::CollectUi(engine().world(), WIDTH, HEIGHT))
            if (element.object == object) return element.quad.Bounds();
        ADD_FAILURE() << path << " is not drawn";
        return {};
    }

    void Push(Uint32 type, SDL_Event event) {
        event.type = type;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void ClickAt(glm::vec2 at) {
        WaitOutAds();
        SDL_Event event{};
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<int>(at.x);
        event.button.y = static_cast<int>(at.y);
        event.button.state = SDL_PRESSED;
        Push(SDL_MOUSEBUTTONDOWN, event);
        event.button.state = SDL_RELEASED;
        Push(SDL_MOUSEBUTTONUP, event);
        Frame();
    }
    void Click(const char* path) {
        const glm::vec4 box = ScreenBox(path);
        ClickAt({(box.x + box.z) / 2, (box.y + box.w) / 2});
    }
    void Key(SDL_Scancode key, bool down) {
        SDL_Event event{};
        event.key.keysym.scancode = key;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        Push(down ? SDL_KEYDOWN : SDL_KEYUP, event);
    }

    /// The splash done, the first-run dialogs answered by clicks: the main menu, alone.
    void ReachMainMenu() {
        engine().LoadFirstScene(content::SPLASH_SCENE);
        ASSERT_TRUE(FramesUntil([&] { return ActiveScene() == content::MENU_SCENE; }, 3000)) << "the splash never ended";
        for (int round = 0; round < 6; ++round) {
            Frames(30);
            if (Active("UIManager/Canvas/WelcomeDialog/ClaimButton")) Click("UIManager/Canvas/WelcomeDialog/ClaimButton");
            else if (Active("UIManager/Canvas/PrivacyPolicyDialog/YesButton")) Click("UIManager/Canvas/PrivacyPolicyDialog/YesButton");
            else if (Active("DailyRewards/RewardWindow/CloseButton")) Click("DailyRewards/RewardWindow/CloseButton");
        }
        ASSERT_TRUE(Active("UIManager/Canvas/MainMenu"));
        Frames(30);  // the title has slid in, the pop-ins are done
    }

    std::unique_ptr<Window> window_;
};

Color32 Pixel(const engine::Texture2D& frame, float x, float y) { return frame.GetPixel(static_cast<int>(x), static_cast<int>(y)); }

/// Distinct colours in a box (coarsely), to tell a drawn screen from a blank one.
std::size_t Colours(const engine::Texture2D& frame, glm::vec4 box) {
    std::set<int> seen;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.w); y += 2)
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.z); x += 2) {
            const Color32 c = frame.GetPixel(x, y);
            seen.insert((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
        }
    return seen.size();
}

bool Near(Color32 c, glm::vec3 expected, int tolerance = 24) {
    return std::abs(c.r - expected.r * 255) <= tolerance && std::abs(c.g - expected.g * 255) <= tolerance &&
           std::abs(c.b - expected.b * 255) <= tolerance;
}

/// Pixels in the box much darker than the box's own colour: the label's glyphs.
int DarkPixels(const engine::Texture2D& frame, glm::vec4 box) {
    int dark = 0;
    for (int y = static_cast<int>(box.y) + 4; y < static_cast<int>(box.w) - 4; ++y)
        for (int x = static_cast<int>(box.x) + 4; x < static_cast<int>(box.z) - 4; ++x) {
            const Color32 c = frame.GetPixel(x, y);
            if (c.r + c.g + c.b < 200) ++dark;
        }
    return dark;
}

TEST_F(GameWindow, SplashShowsItsLogoBarAndVersion) {
    engine().LoadFirstScene(content::SPLASH_SCENE);
    Frames(8);
    const engine::Texture2D& frame = Shot("splash");
    EXPECT_GE(Colours(frame, {0, 0, WIDTH, HEIGHT}), 3u) << "not blank";
    const glm::vec4 bar = ScreenBox("SplashCanvas/Splash/LoadingBar");
    EXPECT_TRUE(Near(Pixel(frame, bar.x + 3, (bar.y + bar.w) / 2), glm::vec3(1.0f))) << "the bar has begun to fill";
    EXPECT_FALSE(Near(Pixel(frame, bar.z - 3, (bar.y + bar.w) / 2), glm::vec3(1.0f))) << "but is not full";
    EXPECT_GT(DarkPixels(frame, ScreenBox("SplashCanvas/Splash/VersionText")), 20) << "the version is written";
}

TEST_F(GameWindow, MenusAreDrawnAndAClickOpensTheNextScreenAndEscapeGoesBack) {
    ReachMainMenu();
    if (HasFatalFailure()) return;
    const char* play = "UIManager/Canvas/MainMenu/PlayButton";
    const engine::Texture2D& menu = Shot("main_menu");
    const glm::vec4 box = ScreenBox(play);
    EXPECT_TRUE(Near(Pixel(menu, box.x + 12, box.y + 12), {0.30f, 0.72f, 0.36f}, 40)) << "the play button is green";
    EXPECT_GT(DarkPixels(menu, box), 100) << "and labelled";

    // A click where no control is changes nothing.
    const auto before = engine::Time::frameCount();
    ClickAt({WIDTH / 2.0f, HEIGHT - 40.0f});
    Frames(5);
    EXPECT_TRUE(Active("UIManager/Canvas/MainMenu"));
    EXPECT_FALSE(Active("UIManager/Canvas/GunSkinStore"));
    EXPECT_GT(engine::Time::frameCount(), before);

    Click(play);
    ASSERT_TRUE(FramesUntil([&] { return Active("UIManager/Canvas/GunSkinStore"); }, 120)) << "the click opened nothing";
    EXPECT_FALSE(Active("UIManager/Canvas/MainMenu"));
    WaitOutAds();
    Key(SDL_SCANCODE_ESCAPE, true);
    Key(SDL_SCANCODE_ESCAPE, false);
    ASSERT_TRUE(FramesUntil([&] { return Active("UIManager/Canvas/MainMenu"); }, 120)) << "Escape is the back key";
    EXPECT_FALSE(Active("UIManager/Canvas/GunSkinStore"));

    // The hero screen and the level grid, reached by clicks.
    Click("UIManager/Canvas/MainMenu/HeroesButton");
    ASSERT_TRUE(FramesUntil([&] { return Active("UIManager/Canvas/UserHeroSelectionMenu"); }, 120));
    Frames(20);
    const engine::Texture2D& heroes = Shot("hero_screen");
    // (Its title may sit under the top banner, as on a phone.)
    EXPECT_GT(DarkPixels(heroes, ScreenBox("UIManager/Canvas/UserHeroSelectionMenu/NextButton")), 100);
    EXPECT_GT(DarkPixels(heroes, ScreenBox("UIManager/Canvas/UserHeroSelectionMenu/BackButton")), 100);
    Click("UIManager/Canvas/UserHeroSelectionMenu/NextButton");
    ASSERT_TRUE(FramesUntil([&] { return Active("UIManager/Canvas/GunSkinStore/NextButton"); }, 120));
    Frames(20);
    Click("UIManager/Canvas/GunSkinStore/NextButton");
    ASSERT_TRUE(FramesUntil([&] { return Active("UIManager/Canvas/LevelsMenu/Grid/1"); }, 120));
    Frames(20);
    const engine::Texture2D& grid = Shot("level_grid");
    const glm::vec4 first = ScreenBox("UIManager/Canvas/LevelsMenu/Grid/1");
    const glm::vec4 second = ScreenBox("UIManager/Canvas/LevelsMenu/Grid/2");
    EXPECT_GT(second.x, first.z) << "the grid lays its buttons out side by side";
    EXPECT_GE(Colours(grid, first), 2u);
}

TEST_F(GameWindow, MissionShowsTheYardAndAnEnemyAndFireInTheCrosshairHurtsIt) {
    // Past the tutorial, so the mission has enemies.
    Profile::SetTutorialDue(false);
    Profile::NextMission();
    ReachMainMenu();
    if (HasFatalFailure()) return;
    Click("UIManager/Canvas/MainMenu/PlayButton");
    ASSERT_TRUE(FramesUntil([&] { return Active("UIManager/Canvas/GunSkinStore/NextButton"); }, 300));
    Frames(20);
    Click("UIManager/Canvas/GunSkinStore/NextButton");
    ASSERT_TRUE(FramesUntil([&] { return Active("UIManager/Canvas/LevelsMenu/Grid/1"); }, 300));
    Frames(20);
    Click("UIManager/Canvas/LevelsMenu/Grid/1");
    ASSERT_TRUE(FramesUntil([&] { return ActiveScene() == content::MISSION_SCENE; }, 600)) << "the level's click loaded nothing";

    // Wait for an enemy, then face it.
    platform::shooter::NpcHealth* enemy = nullptr;
    platform::shooter::PlayerController* player = nullptr;
    ASSERT_TRUE(FramesUntil(
        [&] {
            enemy = nullptr;
            for (auto* target : platform::shooter::Level::Targets()) {
                if (auto* npc = dynamic_cast<platform::shooter::NpcHealth*>(target); npc && npc->IsAlive() && !enemy) enemy = npc;
                if (auto* p = dynamic_cast<platform::shooter::PlayerController*>(target)) player = p;
            }
            return enemy && player;
        },
        600));
    Frames(30);  // the weapons are handed out
    glm::vec3 toEnemy = enemy->Center() - player->EyePosition();
    toEnemy.y = 0;
    player->transform().SetRotation(glm::quatLookAt(-glm::normalize(toEnemy), glm::vec3(0, 1, 0)));
    ASSERT_GT(glm::dot(player->forward(), glm::normalize(toEnemy)), 0.99f) << "the test could not turn the player";
    Frame();
    const engine::Texture2D& view = Shot("mission");
    EXPECT_GE(Colours(view, {0, 0, WIDTH, HEIGHT}), 8u);
    // Floor below the horizon, sky above, the enemy's red uniform near the crosshair.
    EXPECT_FALSE(Near(Pixel(view, 40, HEIGHT - 60), {0.19f, 0.30f, 0.47f}, 10)) << "floor at the bottom";
    int uniform = 0;
    for (int y = HEIGHT / 2 - 80; y < HEIGHT / 2 + 80; ++y)
        for (int x = WIDTH / 2 - 80; x < WIDTH / 2 + 80; ++x) {
            const Color32 c = view.GetPixel(x, y);
            if (c.r > 90 && c.r > c.g * 2 && c.r > c.b * 2) ++uniform;
        }
    EXPECT_GT(uniform, 20) << "an enemy in the middle of the view";
    int wall = 0;
    for (int x = 0; x < WIDTH; x += 4) {
        const Color32 c = view.GetPixel(x, HEIGHT / 2 - 4);
        if (std::abs(c.r - c.g) < 16 && std::abs(c.g - c.b) < 20 && c.r > 60) ++wall;
    }
    EXPECT_GT(wall, 10) << "grey walls at the horizon";

    // Fire: the cursor is locked in the mission, so the left button is the trigger;
    // the mouse tilts the aim onto the enemy's body (it may crouch), frame by frame
    // as a person follows a target, until a shot lands (the rifle spreads).
    const float before = enemy->hitPoints;
    engine::Ref<platform::shooter::NpcHealth> target(enemy);
    SDL_Event event{};
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    Push(SDL_MOUSEBUTTONDOWN, event);
    for (int i = 0; i < 240 && target && target->IsAlive() && target->hitPoints >= before; ++i) {
        const glm::vec3 muzzle = player->MuzzlePosition(), centre = target->Center();
        glm::vec3 flat = centre - muzzle;
        flat.y = 0;
        if (glm::length(flat) > 0.1f) player->transform().SetRotation(glm::quatLookAt(-glm::normalize(flat), glm::vec3(0, 1, 0)));
        const float pitch = glm::degrees(std::atan2(centre.y - muzzle.y, glm::length(flat)));
        SDL_Event motion{};
        motion.motion.yrel = static_cast<int>(std::lround((player->pitch() - pitch) / Window::LOOK_DEGREES_PER_PIXEL));
        if (motion.motion.yrel != 0) Push(SDL_MOUSEMOTION, motion);
        Frame();
    }
    event.button.state = SDL_RELEASED;
    Push(SDL_MOUSEBUTTONUP, event);
    Frame();
    ASSERT_TRUE(target) << "gone already";
    EXPECT_LT(target->hitPoints, before) << "a shot at the enemy in the crosshair hurts it";
}

}  // namespace
