/*
 * Builds the rows, gathers their reports into events of the whole list, and reveals the list on
 * request. InitAd hooks three handlers to each row and keeps their handles by promotion ID; a
 * report then finds its row and handles through that ID, removes the handler and is passed on. The
 * counts of cached and shown rows, compared with the number of rows, decide when the list as a
 * whole is reported.
 */
#include "crosspromo/views/CrossPromoListView.h"

#include <utility>

#include "crosspromo/Constants.h"
#include "crosspromo/PromotionHost.h"
#include "crosspromo/Utility.h"
#include "engine/image/Sprite.h"
#include "engine/scene/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/Transform.h"

namespace CrossPromoSDK {

void CrossPromoListView::InitAd(const std::vector<CrossPromoModel>& modelList) {
    listItemViews.clear();
    rowHandles_.clear();
    if (!listContent) return;
    const engine::Template* row = engine::Resources::LoadTemplate(Constants::LIST_ITEM_PREFAB_PATH);
    engine::Ref<CrossPromoListView> self(this);
    // Every row is in the list before the first one loads: a cached picture reports at once,
    // and it must be counted against all the rows, not against those made so far, or two
    // cached rows would make the list ready while a third still waits for its picture.
    std::vector<const CrossPromoModel*> rowModels;
    for (const CrossPromoModel& model : modelList) {
        engine::GameObject* object = Utility::CreateChildUI(row, *listContent);
        // The rows share one template, so a failure here would repeat for the rest.
        if (!object) break;
        // Anchored y falls by one row height per row already kept: with a height of 350 the first
        // three rows sit at 0, -350 and -700.
        if (auto* rect = object->GetComponent<engine::RectTransform>()) {
            rect->SetSizeDelta({0, Constants::LIST_ITEM_HEIGHT});
            // One under the other, as the list's layout would stack them.
            rect->SetAnchoredPosition({0, -Constants::LIST_ITEM_HEIGHT * static_cast<float>(listItemViews.size())});
        }
        auto* view = object->GetComponent<CrossPromoListItemView>();
        // An object without the row view enters none of the three vectors, so their indices keep
        // matching and the next row takes its position.
        if (!view) continue;
        RowHandles handles{model.ID};
        handles.cached = view->OnCrossPromoListItemCached.Add([self](CrossPromoModel m) {
            if (self) self->OnListItemCached(m);
        });
        handles.shown = view->OnCrossPromoListItemShown.Add([self](CrossPromoModel m) {
            if (self) self->OnListItemShown(m);
        });
        handles.clicked = view->OnCrossPromoListItemClicked.Add([self](CrossPromoModel m) {
            if (self) self->OnListItemClicked(m);
        });
        rowHandles_.push_back(handles);
        listItemViews.emplace_back(view);
        // Points into modelList, which is enough because the pointers are used only before InitAd
        // returns.
        rowModels.push_back(&model);
    }
    for (std::size_t i = 0; i < listItemViews.size(); ++i)
        if (listItemViews[i]) listItemViews[i]->InitAd(*rowModels[i]);
}

bool CrossPromoListView::ShowAd(const std::shared_ptr<engine::Texture2D>& moreGamesLocalImage) {
    auto* manager = PromotionHost::Current();
    if (!manager || !manager->isCrossPromoEnabled()) return false;
    if (moreGamesLocalImage && localGameBG) {
        const engine::Sprite::Rect whole{0, 0, static_cast<float>(moreGamesLocalImage->Width()),
                                         static_cast<float>(moreGamesLocalImage->Height())};
        localGameBG->sprite = engine::Sprite::Create(moreGamesLocalImage, whole);
    }
    // Copied before the loop, because activating an object can run code that changes the hierarchy
    // being walked.
    const std::vector<engine::Transform*> children = gameObject().transform().children();
    for (engine::Transform* child : children) {
        child->gameObject().SetActive(true);
        const std::vector<engine::Transform*> grandchildren = child->children();
        for (engine::Transform* grandchild : grandchildren) grandchild->gameObject().SetActive(true);
    }
    // A copy again: ShowAd on a row can lead to handlers that refill listItemViews.
    const auto rows = listItemViews;
    for (const auto& view : rows)
        if (view) view->ShowAd();
    OnCrossPromoListShown.Invoke();
    return true;
}

void CrossPromoListView::OnPlayGameClicked() { OnCrossPromoPlayGameClicked.Invoke(); }

// Rows that are gone or have no model yet are passed over. The first match wins, so rows can be
// told apart only while their IDs differ.
CrossPromoListItemView* CrossPromoListView::GetViewByID(std::int64_t id) const {
    for (const auto& view : listItemViews)
        if (view && view->Model && view->Model->ID == id) return view.get();
    return nullptr;
}

// The pointer leads into rowHandles_ and holds only until that vector changes, so callers finish
// with it before they invoke handlers.
CrossPromoListView::RowHandles* CrossPromoListView::HandlesOf(std::int64_t id) {
    for (auto& handles : rowHandles_)
        if (handles.id == id) return &handles;
    return nullptr;
}

void CrossPromoListView::OnListItemCached(const CrossPromoModel& model) {
    auto* view = GetViewByID(model.ID);
    auto* handles = HandlesOf(model.ID);
    if (!view || !handles) return;
    view->OnCrossPromoListItemCached.Remove(std::exchange(handles->cached, 0));
    OnCrossPromoListItemCached.Invoke(model);
    ++cachedCount;
    // Both conditions must hold. With three rows the first two pictures are not enough and the
    // third makes the list ready; a single row meets the second condition but stays below the
    // minimum of two.
    if (cachedCount >= Constants::LIST_ITEMS_MIN_THRESHOLD && cachedCount >= static_cast<std::int32_t>(listItemViews.size()))
        OnCrossPromoListCached.Invoke();
}

void CrossPromoListView::OnListItemShown(const CrossPromoModel& model) {
    auto* view = GetViewByID(model.ID);
    auto* handles = HandlesOf(model.ID);
    if (!view || !handles) return;
    // Exchanging the handle for 0 as it is removed leaves no stale handle behind, and the row
    // counts once towards shownCount.
    view->OnCrossPromoListItemShown.Remove(std::exchange(handles->shown, 0));
    OnCrossPromoListItemShown.Invoke(model);
    ++shownCount;
    if (shownCount >= static_cast<std::int32_t>(listItemViews.size())) OnCrossPromoListShown.Invoke();
}

void CrossPromoListView::OnListItemClicked(const CrossPromoModel& model) {
    auto* view = GetViewByID(model.ID);
    auto* handles = HandlesOf(model.ID);
    if (!view || !handles) return;
    // Removed at the first tap, so the list passes on one click per row until InitAd builds the
    // rows again.
    view->OnCrossPromoListItemClicked.Remove(std::exchange(handles->clicked, 0));
    OnCrossPromoListItemClicked.Invoke(model);
}

}  // namespace CrossPromoSDK
