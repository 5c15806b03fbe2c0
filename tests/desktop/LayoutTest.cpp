// The interface as the window lays it out at the sizes players use (a small
// window, 720p, 1080p and a phone held upright), headless: on each screen a
// player reaches, every control that takes a tap and every read-out of the
// mission's HUD lies inside the safe area, under no banner, and clear of the
// other controls and read-outs of its canvas; and what other canvases lay over
// the HUD or a result while they show together (the session clock, the
// tutorial's hint squares, the rate-us card) covers none of them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "desktop/AdPainter.h"
#include "desktop/UiPainter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "mission/TutorialController.h"
#include "shell/UIManager.h"
#include "ui/RateUs.h"
#include "support/GameFixture.h"

namespace layout_test {

struct Size {
    int width, height;
};
constexpr Size SIZES[] = {{800, 600}, {1280, 720}, {1920, 1080}, {640, 1136}};

struct Item {
    std::string name;
    const engine::GameObject* canvas;
    glm::vec4 box;
    /// Laid over another canvas's items: checked against those only (it holds its own canvas's).
    bool overlay = false;
};

/// Canvases shown at once whose items must stay clear of each other's.
constexpr std::pair<std::string_view, std::string_view> SHOWN_TOGETHER[] = {
    {"SessionClock", content::MISSION_HUD_CANVAS},
    {"TutorialCanvas", content::MISSION_HUD_CANVAS},
    {"RateUs", "UIManager"},  // the card over a mission's result (the menus' canvas)
};

bool ShownTogether(const Item& a, const Item& b) {
    for (const auto& [one, other] : SHOWN_TOGETHER)
        if ((a.canvas->name() == one && b.canvas->name() == other) || (a.canvas->name() == other && b.canvas->name() == one))
            return true;
    return false;
}

glm::vec4 Grown(glm::vec4 box, float factor) {
    const glm::vec2 centre{(box.x + box.z) / 2, (box.y + box.w) / 2};
    const glm::vec2 half = glm::vec2(box.z - box.x, box.w - box.y) * (factor / 2);
    return {centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y};
}

bool Overlap(glm::vec4 a, glm::vec4 b) {
    // A shared edge is not an overlap; a pixel's worth of rounding is not either.
    return std::min(a.z, b.z) - std::max(a.x, b.x) > 1.0f && std::min(a.w, b.w) - std::max(a.y, b.y) > 1.0f;
}

std::string Path(const engine::GameObject& object) {
    const engine::Transform* parent = object.transform().parent();
    return parent ? Path(parent->gameObject()) + "/" + object.name() : object.name();
}

/// What a player must be able to see and press: the controls a tap reaches, and the HUD's read-outs.
std::vector<Item> Items(engine::World& world, Size size) {
    const auto elements = desktop::CollectUi(world, size.width, size.height);
    std::vector<Item> items;
    for (const auto& element : elements) {
        engine::GameObject& object = *element.object;
        const engine::GameObject& canvas = object.transform().root().gameObject();
        const glm::vec4 box = element.quad.Bounds();
        if (const auto* control = object.GetComponent<engine::Selectable>(); control && control->IsInteractable()) {
            if (desktop::SelectableAt(elements, {(box.x + box.z) / 2, (box.y + box.w) / 2}) == control)
                items.push_back({Path(object), &canvas, box});
        } else if (const auto* text = object.GetComponent<engine::Text>();
                   text && !text->text.empty() && canvas.name() == content::MISSION_HUD_CANVAS &&
                   !object.GetComponentInParent<engine::Selectable>() && element.alpha > 0.01f) {
            items.push_back({Path(object), &canvas, box});
        }
        const engine::Transform* up = object.transform().parent();
        if (!up || element.alpha <= 0.01f) continue;
        const engine::GameObject* parent = &up->gameObject();
        if (canvas.name() == "SessionClock" && object.GetComponent<engine::Text>()) {
            items.push_back({Path(object), &canvas, box, true});
        } else if (canvas.name() == "TutorialCanvas" && parent == &canvas && object.GetComponent<engine::Image>() &&
                   !object.GetComponent<engine::Selectable>()) {
            // The hint squares pulse: checked at their largest.
            items.push_back({Path(object), &canvas, Grown(box, mission::TutorialController::PULSE_SCALE), true});
        } else if (canvas.name() == "RateUs" && object.name() == "Card") {
            items.push_back({Path(object), &canvas, box, true});
        } else if (parent->name() == "ResultsPanel" && object.GetComponent<engine::Text>()) {
            items.push_back({Path(object), &canvas, box, true});
        }
    }
    return items;
}

class Layout : public testing_support::GameTest {
protected:
    /// The screen as it stands, at every size: a list of what is wrong, empty when nothing is.
    std::string Check(const std::string& screen) {
        WaitOutAd();  // a screen opened behind an interstitial shows once it closes
        RunFrames(60);
        std::ostringstream faults;
        for (const Size size : SIZES) {
            const glm::vec4 area = desktop::SafeArea(size.width, size.height);
            const auto banners = desktop::BannerRects(size.width, size.height);
            const auto items = Items(engine().world(), size);
            const std::string at = screen + " at " + std::to_string(size.width) + "x" + std::to_string(size.height) + ": ";
            for (std::size_t i = 0; i < items.size(); ++i) {
                const glm::vec4 b = items[i].box;
                if (b.x < area.x - 1 || b.y < area.y - 1 || b.z > area.z + 1 || b.w > area.w + 1)
                    faults << at << items[i].name << " leaves the safe area\n";
                for (const glm::vec4& banner : banners)
                    if (Overlap(b, banner)) faults << at << items[i].name << " is under a banner\n";
                for (std::size_t j = i + 1; j < items.size(); ++j) {
                    const bool together = items[i].canvas == items[j].canvas ? !items[i].overlay && !items[j].overlay
                                                                             : ShownTogether(items[i], items[j]);
                    if (together && Overlap(b, items[j].box))
                        faults << at << items[i].name << " overlaps " << items[j].name << "\n";
                }
            }
            if (items.empty()) faults << at << "nothing to check (the screen did not show)\n";
        }
        return faults.str();
    }
};

TEST_F(Layout, EveryControlAndReadOutIsClearOfTheBannersAndOfEachOther) {
    ASSERT_TRUE(RunUntilScene(content::MENU_SCENE));
    RunFrames(60);
    ASSERT_TRUE(AnswerFirstStartDialogs());
    RunFrames(120);  // the banner is up, the menu has slid in
    ASSERT_FALSE(desktop::BannerRects(1280, 720).empty()) << "the menus show a banner";
    std::string faults = Check("main menu");
    ASSERT_TRUE(Tap("UIManager/Canvas/MainMenu/StoreButton"));
    RunFrames(60);
    faults += Check("store");
    ASSERT_TRUE(Tap("UIManager/Canvas/StoreMenu/BackButton"));
    RunFrames(60);
    ASSERT_TRUE(Tap("UIManager/Canvas/MainMenu/HeroesButton"));
    RunFrames(60);
    faults += Check("heroes");
    ASSERT_TRUE(Tap("UIManager/Canvas/UserHeroSelectionMenu/BackButton"));
    RunFrames(60);
    ASSERT_TRUE(Tap("UIManager/Canvas/MainMenu/PlayButton"));
    RunFrames(60);
    faults += Check("gun skins");
    ASSERT_TRUE(Tap("UIManager/Canvas/GunSkinStore/NextButton"));
    RunFrames(60);
    faults += Check("levels");
    ASSERT_TRUE(Tap("UIManager/Canvas/LevelsMenu/Grid/1"));
    ASSERT_TRUE(RunUntilScene(content::MISSION_SCENE, 5.0));
    RunFrames(120);
    faults += Check("mission");
    // The second clear asks for a rating over the result.
    ui::RateUs* rateUs = ui::RateUs::SharedInstance();
    ASSERT_NE(rateUs, nullptr);
    rateUs->GamePlayNumber = 1;
    shell::UIManager::SharedInstance()->ShowLevelClear();
    RunFrames(60);
    ASSERT_TRUE(rateUs->rateUS->activeSelf());
    faults += Check("rate us over the result");
    EXPECT_EQ(faults, "");
}

/// A desktop player's first mission: the tutorial's hint squares name the keys and the mouse.
class DesktopLayout : public Layout {
    engine::EngineSettings Settings() const override {
        auto settings = Layout::Settings();
        settings.application.platform = engine::RuntimePlatform::Desktop;
        return settings;
    }
};

TEST_F(DesktopLayout, TheTutorialsHintsLeaveTheHudsReadOutsInSight) {
    ASSERT_TRUE(RunUntilScene(content::MENU_SCENE));
    RunFrames(60);
    ASSERT_TRUE(AnswerFirstStartDialogs());
    ASSERT_TRUE(PlayFromMainMenu());
    ASSERT_NE(mission::TutorialController::SharedInstance(), nullptr);
    // Each hint in its turn, then all the squares at once with the play button.
    std::string faults;
    for (int step = 0; step < 6; ++step) {
        faults += Check("tutorial, " + std::to_string(step * 4) + " s in");
        RunFrames(180);
    }
    EXPECT_EQ(faults, "");
}

}  // namespace layout_test
