// What the promotion views and the picture loader ask of the cross-promotion
// manager. They reach it through this face, so that the manager can build
// and fill the views without the views including the manager.
#pragma once

#include <optional>
#include <string>

#include "engine/Behaviour.h"

namespace CrossPromoSDK {

class PromotionHost : public engine::Behaviour {
public:
    /// The manager of this run, or nullptr.
    static PromotionHost* Current();

    /// Whether promotions are shown (the remote switch).
    virtual bool isCrossPromoEnabled() const = 0;
    /// A view asks for its promotion when shown and gives it back when hidden;
    /// false: it has none and stays hidden.
    virtual bool LoadBannerAd(engine::GameObject* viewGO) = 0;
    virtual bool UnloadBannerAd(engine::GameObject* viewGO) = 0;
    virtual bool LoadIconAd(engine::GameObject* viewGO) = 0;
    /// A click on a promotion, for analytics (type, location).
    virtual void ReportClick(const std::optional<std::string>& type, const std::optional<std::string>& location) = 0;
    /// A picture put into a view, from the cache or downloaded.
    virtual void CountPicture(bool fromCache) = 0;
};

}  // namespace CrossPromoSDK
