/*
 * Builds the objects that cross-promotion views live on and connects the library to ads and
 * analytics. The More Games list and its rows are registered as templates, whose builders run when
 * the resource is asked for; the manager, the menu promotions and the exit slots are built
 * directly. Most tappable pictures come from PictureView, which puts image, loader, button and
 * view on one object so that a tap reaches the view.
 */
#include "content/CrossPromoContent.h"

#include "ads/AdKeysController.h"
#include "analytics/AnalyticsManager.h"
#include "content/UiBuild.h"
#include "crosspromo/Constants.h"
#include "crosspromo/CrossPromoManager.h"
#include "crosspromo/LazyImageLoader.h"
#include "crosspromo/LazyServerDataLoader.h"
#include "crosspromo/ServerData.h"
#include "crosspromo/views/CrossPromoBannerAdView.h"
#include "crosspromo/views/CrossPromoExitAdView.h"
#include "crosspromo/views/CrossPromoIconAdView.h"
#include "crosspromo/views/CrossPromoListItemView.h"
#include "crosspromo/views/CrossPromoListView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/ExitDialog.h"

using analytics::AnalyticsManager;
using ui::ExitDialog;

namespace content {
namespace {

using namespace CrossPromoSDK;

/// A tappable picture: image, loader and button on one object; the button calls handler on the view.
template <class View>
View& PictureView(engine::GameObject& object) {
    auto& image = object.AddComponent<engine::Image>();
    auto& loader = object.AddComponent<LazyImageLoader>();
    loader.image = &image;
    auto& button = object.AddComponent<engine::Button>();
    auto& view = object.AddComponent<View>();
    // The click handler keeps a Ref instead of a plain reference, and tests it at each tap, so a
    // tap does nothing once the view is gone.
    engine::Ref<View> ref(&view);
    button.onClick.AddListener(view, [ref] {
        if (ref) ref->OnClickAd();
    });
    // The list row's view is left out at compile time, so View needs a smartImage member only for
    // the other kinds.
    if constexpr (!std::is_same_v<View, CrossPromoListItemView>) view.smartImage = &loader;
    return view;
}

// Gives an empty text when the promotion block is missing or is no object, or when the id is
// missing or is no text.
std::string IconApplicationID(const GameData& data) {
    const auto block = data.document.find(Constants::CONFIG_BLOCK);
    if (block == data.document.end() || !block->is_object()) return {};
    const auto id = block->find("iconApplicationID");
    return id != block->end() && id->is_string() ? id->get<std::string>() : std::string();
}

}  // namespace

void RegisterCrossPromoTemplates(engine::Engine& engine) {
    engine.resources().RegisterTemplate(std::string(Constants::LIST_VIEW_PREFAB_PATH), [](engine::GameObject* parent) -> engine::GameObject& {
        auto& root = engine::GameObject::Create("CrossPromoMoreGames", parent);
        root.AddComponent<engine::RectTransform>().SetSizeDelta(REFERENCE_SIZE);
        // Drawn over every other canvas: while it shows, it is all a player can tap.
        root.AddComponent<engine::Canvas>().sortingOrder = MORE_GAMES_ORDER;
        root.SetTraced(true);
        auto& list = root.AddComponent<CrossPromoListView>();
        // The panel shows with the list; the rows' holder stays active so that rows can load.
        auto& panel = MakeScreen("MoreGamesPanel", root);
        MakeImage("Background", panel, {0, 0}, REFERENCE_SIZE);
        MakeLabel("Title", panel, "More Games", {-400, 470}, {800, 90});
        // The list keeps pointers to this image and to the rows' holder below, both children of
        // root, so they belong to the same object tree as the list itself.
        list.localGameBG = &MakeImage("OwnGame", panel, {560, 80}, {640, 360});
        engine::Ref<CrossPromoListView> ref(&list);
        MakeButton("PlayButton", panel, "Play", {560, -300}, list, [ref] {
            if (ref) ref->OnPlayGameClicked();
        });
        panel.SetActive(false);
        auto& scroll = MakeRect("Scroll", root, {-400, -40}, {900, 900});
        list.listContent = &MakeRect("Content", scroll, {0, 0}, {900, 900}).transform();
        return root;
    });
    engine.resources().RegisterTemplate(std::string(Constants::LIST_ITEM_PREFAB_PATH), [](engine::GameObject* parent) -> engine::GameObject& {
        // Full width of the list, hanging from its top; the list stacks the rows downwards.
        auto& row = MakeRect("CrossPromoMoreGamesItem", *parent, {0, 0}, {0, Constants::LIST_ITEM_HEIGHT});
        auto* rect = row.GetComponent<engine::RectTransform>();
        // Both anchors lie on the parent's top edge, from its left to its right side. The width of
        // 0 given above is therefore an addition to the parent's width: in the 900 wide Content a
        // row is 900 wide. The pivot at the row's own top makes its position count from there.
        rect->SetAnchorMin({0, 1});
        rect->SetAnchorMax({1, 1});
        rect->SetPivot({0.5f, 1});
        PictureView<CrossPromoListItemView>(row);
        return row;
    });
}

void BuildCrossPromo(const GameData&) {
    engine::GameObject::Create("CrossPromoServerData").AddComponent<ServerData>();
    // Its own object: the loader destroys its object when it has nothing left to do.
    engine::GameObject::Create("LazyServerDataLoader").AddComponent<LazyServerDataLoader>();
    auto& manager = engine::GameObject::Create("CrossPromoManager").AddComponent<CrossPromoManager>();
    // A function and not a copied value: the manager sees the switch as it stands at the time it
    // asks, even if the configuration changes it after this wiring.
    manager.remoteSwitch = [] { return AdsSDK::AdKeysController::IsCrossPromoEnaled; };
    // Analytics is looked up at each click, so it need not exist yet when this runs; a click
    // without it is not reported.
    manager.reportClick = [](const std::optional<std::string>& type, const std::optional<std::string>& location) {
        if (auto* analytics = AnalyticsManager::SharedInstance()) analytics->CrossPromoClick(type, location);
    };
}

// Paints a gradient whose channels stay inside a byte: red runs from 40 to 103 across the width
// and green from 60 to 130 down the rows. At 64 by 36 it has the same 16:9 shape as the 640 by 360
// OwnGame image. A larger size would need the green formula checked, as y * 2 passes 255 from row
// 98.
std::shared_ptr<engine::Texture2D> MakeOwnGamePicture() {
    constexpr int WIDTH = 64, HEIGHT = 36;
    auto picture = std::make_shared<engine::Texture2D>(WIDTH, HEIGHT, "OutpostStrike");
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            picture->SetPixel(x, y, {static_cast<std::uint8_t>(40 + x), static_cast<std::uint8_t>(60 + y * 2), 30, 255});
    return picture;
}

void BuildMenuPromotions(engine::GameObject& mainMenu, const GameData& data) {
    // The banners sit at y -300 and -430. Each is 90 high, so the step of 130 leaves 40 between
    // them; a third would go to -560.
    for (int i = 0; i < MENU_PROMOTION_BANNERS; ++i) {
        // Stacked at the bottom centre, clear of the menu's buttons.
        auto& banner = MakeRect("PromoBanner" + std::to_string(i + 1), mainMenu, {0, -300.0f - 130.0f * static_cast<float>(i)}, {480, 90});
        PictureView<CrossPromoBannerAdView>(banner);
        MakeLabel("Text", banner, "More games from us", {0, 0}, {480, 90});
    }
    auto& icon = MakeRect("PromoIcon", mainMenu, {760, 120}, {160, 160});
    auto& view = PictureView<CrossPromoIconAdView>(icon);
    // Empty when the game data names no application for the icon.
    view.promotedApplicationID = IconApplicationID(data);
    view.gameTitle = &MakeLabel("Title", icon, "Robot Arena", {0, -110}, {240, 50});
}

void BuildExitPromotionSlots(ExitDialog& dialog) {
    // Four slots stand at x -540, -180, 180 and 540, even about the centre. The step of 360 leaves
    // room for titles 300 wide under pictures of 160. Changing EXIT_PROMOTION_SLOTS means changing
    // the start of -540 as well, or the row is off centre.
    for (int i = 0; i < EXIT_PROMOTION_SLOTS; ++i) {
        // A row between the question and the answers.
        auto& slot = MakeRect("PromoSlot" + std::to_string(i + 1), dialog.gameObject(), {-540.0f + 360.0f * static_cast<float>(i), 100}, {160, 160});
        auto& view = PictureView<CrossPromoExitAdView>(slot);
        auto& title = MakeLabel("Title", slot, "", {0, -105}, {300, 40});
        view.gameTitle = &title;
        auto* picture = slot.GetComponent<engine::Image>();
        // Only the image component and the title's object start switched off; the slot object
        // stays active. Both are handed to the dialog's lists, which is how they come to show with
        // it.
        picture->SetEnabled(false);
        // Appended after whatever the dialog already lists, so a slot's number is its index in
        // promotionSlots only if that list began empty, and the same goes for the other two.
        dialog.imagesRef.emplace_back(picture);
        title.gameObject().SetActive(false);
        dialog.gameObjectsRef.emplace_back(&title.gameObject());
        dialog.promotionSlots.emplace_back(&slot);
    }
}

}  // namespace content
