// The one place through which the game reports events to the analytics
// service: missions, the store, ads shown and cross-promotion. Kept for the
// whole run; it reports the game's start once.
#pragma once

#include <optional>
#include <string>

#include "analytics/AdsProvider.h"
#include "engine/Behaviour.h"
#include "platform/analytics/AnalyticsService.h"

namespace analytics {

class AnalyticsManager : public engine::Behaviour {
public:
    /// The shared instance, or nullptr before one was created.
    static AnalyticsManager* SharedInstance();

    /// Unscaled clock (real seconds since start) at the last LevelStart; 0 before the first.
    float levelStartedAt = 0;
    /// The service's limits and switches; set by the scene before the component wakes.
    platform::AnalyticsSettings serviceSettings;

    void StoreOpened();
    void StoreItemClicked(const std::string& itemID);
    /// Reports the start and marks it for LevelCompleted's duration.
    void LevelStart(int number);
    /// Reports the clear with "time": real seconds since the last LevelStart (or since the run began).
    void LevelCompleted(int number);
    void LevelQuit(int number);
    void LevelFailed(int number);
    /// An ad handed to a network; a null or empty location sends no placement id.
    void ShowAds(AdsSDK::AdsProvider sdk, bool isRewarded, const std::optional<std::string>& location);
    /// Custom events "Crosspromo_Open" / "Crosspromo_Click"; a null text is sent as a null value.
    void CrossPromoShow(const std::optional<std::string>& type, const std::optional<std::string>& location);
    void CrossPromoClick(const std::optional<std::string>& type, const std::optional<std::string>& location);

    /// The service's network code for a provider: Chartboost 21, UnityAds 78,
    /// AppLovin 13, FB 27, anything else (Admob included) 6.
    static int NetworkCode(AdsSDK::AdsProvider sdk);

    /// The service this manager reports to (for summaries and tests; game code calls the operations above).
    const platform::AnalyticsService& service() const { return service_; }

    void Awake() override;
    void Start() override;

    static constexpr const char* CROSS_PROMO_OPEN_EVENT = "Crosspromo_Open";
    static constexpr const char* CROSS_PROMO_CLICK_EVENT = "Crosspromo_Click";

private:
    void CrossPromoEvent(const char* eventName, const std::optional<std::string>& type,
                         const std::optional<std::string>& location);

    platform::AnalyticsService service_;
};

}  // namespace analytics
