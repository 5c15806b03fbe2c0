// The device's analytics service, as the game sees it: standard events with
// their fixed parameters, custom events, a result for each, and an upload
// queue of JSON lines at <data dir>/analytics.jsonl.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class EventQueueFile;

/// What the service says of one event. Anything but Ok means the event is lost.
enum class AnalyticsResult {
    Ok,
    NotInitialized,     // sent before Initialize
    AnalyticsDisabled,  // the player or the build switched analytics off
    InvalidData,        // empty event name or key, a key twice, a float that is not finite
    TooManyItems,       // more parameters than the service takes per event
    SizeLimitReached,   // the parameters take more bytes than the service takes per event
    StorageFailed,      // accepted, but the upload queue could not be written
};

/// "ok", "not_initialized", "analytics_disabled", "invalid_data", "too_many_items",
/// "size_limit_reached", "storage_failed".
std::string_view AnalyticsResultName(AnalyticsResult result);

/// The store kinds of the store events; recorded as "soft" and "premium".
enum class StoreType { Soft, Premium };

/// Advertising networks by the service's own codes.
enum class AdvertisingNetwork : int {
    None = 0,
    AdMob = 6,
    AppLovin = 13,
    Chartboost = 21,
    Facebook = 27,
    UnityAds = 78,
};

/// The lower-case name the service records for a network code ("admob",
/// "applovin", "chartboost", "facebook", "unityads", "none"); a code it has no
/// name for is recorded as its decimal digits.
std::string AdvertisingNetworkName(AdvertisingNetwork network);

/// A parameter value: null, bool, int, float or text, kept as the kind it was sent as.
using AnalyticsValue = std::variant<std::monostate, bool, int, float, std::string>;
/// Parameters in the order they were given.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

/// A value as JSON: floats by their shortest decimal form, so 0.1f reads 0.1.
nlohmann::ordered_json AnalyticsValueJson(const AnalyticsValue& value);

/// The service's limits and switches (the simulation settings of the stand-in).
struct AnalyticsSettings {
    bool enabled = true;
    std::size_t maxParameters = 10;
    /// Bytes of the parameters as compact JSON.
    std::size_t maxParameterBytes = 500;
};

/// One service per run. Every event, whatever its result, is written to the
/// trace as kind "analytics" with "event", "params" (as sent) and "result";
/// accepted events are appended to the queue file when the run has a data
/// directory. Main thread only.
class AnalyticsService {
public:
    static constexpr const char* QUEUE_FILE_NAME = "analytics.jsonl";

    AnalyticsService();
    ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    /// Starts the session with these settings: the queue goes to the application's
    /// persistent data folder as it is now (none when that is empty). Later calls
    /// change nothing.
    void Initialize(const AnalyticsSettings& settings = {});
    bool initialized() const { return initialized_; }
    const AnalyticsSettings& settings() const { return settings_; }

    // Standard events; eventData follows the standard parameters.
    AnalyticsResult GameStart(const AnalyticsParams& eventData = {});
    AnalyticsResult LevelStart(int levelIndex, const AnalyticsParams& eventData = {});
    AnalyticsResult LevelComplete(int levelIndex, const AnalyticsParams& eventData = {});
    AnalyticsResult LevelFail(int levelIndex, const AnalyticsParams& eventData = {});
    AnalyticsResult LevelQuit(int levelIndex, const AnalyticsParams& eventData = {});
    AnalyticsResult StoreOpened(StoreType storeType, const AnalyticsParams& eventData = {});
    /// "item_name" is sent only when given.
    AnalyticsResult StoreItemClick(StoreType storeType, const std::string& itemId,
                                   const std::optional<std::string>& itemName = std::nullopt,
                                   const AnalyticsParams& eventData = {});
    /// "placement_id" is sent only when given and not empty.
    AnalyticsResult AdStart(bool rewarded, AdvertisingNetwork network,
                            const std::optional<std::string>& placementId = std::nullopt,
                            const AnalyticsParams& eventData = {});
    /// An event of the game's own name.
    AnalyticsResult CustomEvent(const std::string& eventName, const AnalyticsParams& eventData = {});

    /// Events accepted (result Ok) in this run.
    std::size_t sentCount() const { return sent_; }
    /// Events with any other result in this run.
    std::size_t lostCount() const { return lost_; }
    /// The queue file, or empty when the run has no data directory or is not initialized.
    std::string queuePath() const;

private:
    AnalyticsResult Send(const std::string& eventName, AnalyticsParams params, const AnalyticsParams& eventData);
    AnalyticsResult Check(const std::string& eventName, const AnalyticsParams& params,
                          const nlohmann::ordered_json& json) const;

    AnalyticsSettings settings_;
    bool initialized_ = false;
    std::unique_ptr<EventQueueFile> queue_;
    std::size_t sent_ = 0;
    std::size_t lost_ = 0;
};

}  // namespace platform
