// The exit dialog's promotion slots: filled when the dialog first becomes
// active and again each time it is hidden, and told when the dialog shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/CrossPromoContent.h"
#include "crosspromo/CrossPromoManager.h"
#include "crosspromo/views/CrossPromoExitAdView.h"
#include "data/Configuration.h"
#include "engine/ui/Image.h"
#include "engine/scene/World.h"
#include "support/EngineFixture.h"
#include "support/TraceCapture.h"
#include "ui/ExitDialog.h"

using ui::ExitDialog;

namespace exit_dialog_slots {
namespace {

using CrossPromoSDK::CrossPromoExitAdView;
using CrossPromoSDK::Json;

// Each field that differs between ads is derived from the id, so Record(3) gives "com.maker.g3",
// "Game 3" and an image URL ending in "3.png". All three picture entries share that one image.
Json Record(int id) {
    const Json image{{"imageURL", "https://img.test/" + std::to_string(id) + ".png"}, {"hash", ""}};
    return Json{{"_id", id}, {"_isEnabled", true}, {"androidID", "com.maker.g" + std::to_string(id)}, {"appleID", ""},
                {"gameName", "Game " + std::to_string(id)}, {"gameGenre", 3}, {"bannerImage", image},
                {"listItemImage", image}, {"iconImage", image}};
}

// SetUp builds the manager and its ads before the dialog, then runs one frame, so a test starts
// with the first activation already behind it. Both pointers are only borrowed from the objects
// built there.
class ExitDialogSlots : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Build([this] {
            Make("Configuration").AddComponent<RezavazOrod::Configuration>();
            manager = &Make("CrossPromoManager").AddComponent<CrossPromoSDK::CrossPromoManager>();
            manager->remoteSwitch = [] { return true; };
            manager->crossPromoAds.emplace();
            // Six ads are two more than the four the test expects in ExitAdIDs, so the slots can
            // be filled without using up the list.
            for (int id = 1; id <= 6; ++id)
                manager->crossPromoAds->push_back(CrossPromoSDK::CrossPromoModel::CreateObjectFromDictionary(Record(id)));
            auto& object = Make("ExitDialog");
            dialog = &object.AddComponent<ExitDialog>();
            auto& panel = object.AddComponent<engine::Image>();
            panel.SetEnabled(false);
            dialog->imagesRef.emplace_back(&panel);
            content::BuildExitPromotionSlots(*dialog);
        });
        RunFrames(1);
    }
    // The slots are read again on each call, and a slot without the view component would put a
    // null in the result.
    std::vector<CrossPromoExitAdView*> Views() {
        std::vector<CrossPromoExitAdView*> views;
        for (auto& slot : dialog->promotionSlots) views.push_back(slot->GetComponent<CrossPromoExitAdView>());
        return views;
    }
    CrossPromoSDK::CrossPromoManager* manager = nullptr;
    ExitDialog* dialog = nullptr;
};

TEST_F(ExitDialogSlots, TheSlotsAreFilledAtFirstActivationAndAfreshAtEveryHide) {
    for (auto* view : Views()) {
        // The assertion ends the test on an unfilled slot, before the next line dereferences its
        // model.
        ASSERT_TRUE(view->Model);
        EXPECT_EQ(view->gameTitle->text, view->Model->GameName);
    }
    EXPECT_EQ(manager->ExitAdIDs().size(), 4u);
    // True needs the picture of every slot to be enabled; one disabled picture is enough for
    // false.
    auto picturesShow = [&] {
        for (auto& slot : dialog->promotionSlots)
            if (!slot->GetComponent<engine::Image>()->enabled()) return false;
        return true;
    };
    EXPECT_FALSE(picturesShow()) << "no tap lands on a hidden dialog's promotions";
    // Capture has to start before the first opening, or its four messages would be missed.
    testing_support::TraceCapture trace;
    dialog->ToggleExitDialog();
    EXPECT_TRUE(picturesShow());
    // This is a running total since the capture began, not a count per opening: four after the
    // first, eight after the second.
    auto displayed = [&] {
        const auto lines = trace.OfKind("crosspromo");
        return std::count_if(lines.begin(), lines.end(), [](const auto& l) { return l["message"] == "Exit Ad Displayed"; });
    };
    EXPECT_EQ(displayed(), 4);
    // With the models emptied while the dialog is open, a model found after the hide can only have
    // been put there by the hide itself.
    for (auto* view : Views()) view->Model.reset();
    dialog->ToggleExitDialog();
    EXPECT_FALSE(dialog->isShown());
    EXPECT_FALSE(picturesShow());
    for (auto* view : Views()) EXPECT_TRUE(view->Model) << "prepared for the next opening";
    dialog->ShowDialog();
    EXPECT_EQ(displayed(), 8);
}

}  // namespace
}  // namespace exit_dialog_slots
