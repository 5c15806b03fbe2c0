// The service's result is not examined: an event it refuses is lost, as the
// game has nothing better to do with it (the trace shows the result).
#include "analytics/AnalyticsManager.h"

#include <array>

#include "engine/Behaviour.h"
#include "engine/scene/Shared.h"

namespace analytics {

using platform::AdvertisingNetwork;
using platform::AnalyticsValue;
using platform::StoreType;

namespace {

// Indexed by provider value minus 1; Admob (0) and unknown values fall to the default.
constexpr std::array<int, 4> NETWORK_CODES = {21, 78, 13, 27};
constexpr int DEFAULT_NETWORK_CODE = 6;

float UnscaledNow() { return static_cast<float>(engine::Time::realtimeSinceStartup()); }

AnalyticsValue TextOrNull(const std::optional<std::string>& text) {
    if (!text) return std::monostate{};
    return *text;
}

}  // namespace

AnalyticsManager* AnalyticsManager::SharedInstance() { return engine::SharedSlot<AnalyticsManager>::Get(); }

void AnalyticsManager::Awake() {
    if (!engine::SharedSlot<AnalyticsManager>::Claim(*this, true)) return;
    service_.Initialize(serviceSettings);
}

void AnalyticsManager::Start() { service_.GameStart(); }

int AnalyticsManager::NetworkCode(AdsSDK::AdsProvider sdk) {
    const int value = static_cast<int>(sdk);
    if (value >= 1 && value <= static_cast<int>(NETWORK_CODES.size()))
        return NETWORK_CODES[static_cast<std::size_t>(value - 1)];
    return DEFAULT_NETWORK_CODE;
}

void AnalyticsManager::StoreOpened() { service_.StoreOpened(StoreType::Premium); }

void AnalyticsManager::StoreItemClicked(const std::string& itemID) {
    service_.StoreItemClick(StoreType::Premium, itemID);
}

void AnalyticsManager::LevelStart(int number) {
    service_.LevelStart(number);
    levelStartedAt = UnscaledNow();
}

// The start mark stays, so a second report without a new start measures from the same start.
void AnalyticsManager::LevelCompleted(int number) {
    const float seconds = UnscaledNow() - levelStartedAt;
    service_.LevelComplete(number, {{"time", seconds}});
}

void AnalyticsManager::LevelQuit(int number) { service_.LevelQuit(number); }

void AnalyticsManager::LevelFailed(int number) { service_.LevelFail(number); }

void AnalyticsManager::ShowAds(AdsSDK::AdsProvider sdk, bool isRewarded, const std::optional<std::string>& location) {
    service_.AdStart(isRewarded, static_cast<AdvertisingNetwork>(NetworkCode(sdk)), location);
}

void AnalyticsManager::CrossPromoShow(const std::optional<std::string>& type,
                                      const std::optional<std::string>& location) {
    CrossPromoEvent(CROSS_PROMO_OPEN_EVENT, type, location);
}

void AnalyticsManager::CrossPromoClick(const std::optional<std::string>& type,
                                       const std::optional<std::string>& location) {
    CrossPromoEvent(CROSS_PROMO_CLICK_EVENT, type, location);
}

void AnalyticsManager::CrossPromoEvent(const char* eventName, const std::optional<std::string>& type,
                                       const std::optional<std::string>& location) {
    service_.CustomEvent(eventName, {{"CPType", TextOrNull(type)}, {"CPLocation", TextOrNull(location)}});
}

}  // namespace analytics
