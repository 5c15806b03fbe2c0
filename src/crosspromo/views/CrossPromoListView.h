// The More Games list: up to five rows of promoted games above the game's own
// panel with its play button. Ready once every row (two at least) has its
// picture; shown once per run, from the splash.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "crosspromo/CrossPromoModel.h"
#include "crosspromo/views/CrossPromoListItemView.h"
#include "engine/Behaviour.h"
#include "engine/image/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/scene/Transform.h"

namespace CrossPromoSDK {

class CrossPromoListView : public engine::Behaviour {
public:
    engine::Event<> OnCrossPromoListCached;
    engine::Event<> OnCrossPromoListShown;
    engine::Event<CrossPromoModel> OnCrossPromoListItemCached;
    engine::Event<CrossPromoModel> OnCrossPromoListItemShown;
    engine::Event<CrossPromoModel> OnCrossPromoListItemClicked;
    engine::Event<> OnCrossPromoPlayGameClicked;
    /// Holds the rows.
    engine::Ref<engine::Transform> listContent;
    /// The game's own picture.
    engine::Ref<engine::Image> localGameBG;
    std::vector<engine::Ref<CrossPromoListItemView>> listItemViews;
    std::int32_t cachedCount = 0;
    std::int32_t shownCount = 0;

    /// One row per model, in order, each 350 high.
    void InitAd(const std::vector<CrossPromoModel>& modelList);
    /// False with the remote switch off; otherwise shows the own picture, the panels and every row.
    bool ShowAd(const std::shared_ptr<engine::Texture2D>& moreGamesLocalImage);
    /// Bound to the play button of the game's own panel.
    void OnPlayGameClicked();
    /// The first row showing the promotion of that ID, or nullptr.
    CrossPromoListItemView* GetViewByID(std::int64_t id) const;

private:
    struct RowHandles {
        std::int64_t id = 0;
        engine::EventHandle cached = 0, shown = 0, clicked = 0;
    };
    RowHandles* HandlesOf(std::int64_t id);

    void OnListItemCached(const CrossPromoModel& model);
    void OnListItemShown(const CrossPromoModel& model);
    void OnListItemClicked(const CrossPromoModel& model);

    std::vector<RowHandles> rowHandles_;
};

}  // namespace CrossPromoSDK
