// The analytics stand-in: it checks each event as the real service would,
// shows it in the trace and queues the accepted ones on disk for upload.
#include "platform/analytics/AnalyticsService.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/Behaviour.h"
#include "engine/core/Trace.h"
#include "engine/app/Application.h"
#include "platform/analytics/EventQueueFile.h"

namespace platform {
namespace {

// Every value other than Premium reads as "soft", so a store kind added to the enum would be
// recorded as soft until it gets a case here.
std::string_view StoreTypeName(StoreType type) { return type == StoreType::Premium ? "premium" : "soft"; }

// Starts from an explicit object so that an empty list prints as {} and not null. A repeated key
// overwrites the earlier value: a=1 then a=2 gives {"a":2}. Duplicates therefore can't be seen in
// the JSON, and Check looks for them in the list instead.
nlohmann::ordered_json ParamsJson(const AnalyticsParams& params) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) json[key] = AnalyticsValueJson(value);
    return json;
}

// Indent -1 keeps the text on one line, and line breaks inside strings come out escaped, which the
// one-line-per-event queue depends on. The replace handler substitutes invalid UTF-8 instead of
// throwing, so a malformed string from a caller can't abort the event.
std::string Compact(const nlohmann::ordered_json& json) {
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::string_view AnalyticsResultName(AnalyticsResult result) {
    switch (result) {
        case AnalyticsResult::Ok: return "ok";
        case AnalyticsResult::NotInitialized: return "not_initialized";
        case AnalyticsResult::AnalyticsDisabled: return "analytics_disabled";
        case AnalyticsResult::InvalidData: return "invalid_data";
        case AnalyticsResult::TooManyItems: return "too_many_items";
        case AnalyticsResult::SizeLimitReached: return "size_limit_reached";
        case AnalyticsResult::StorageFailed: return "storage_failed";
    }
    // Reached only by a value cast from outside the enumerators. With no default case, a compiler
    // that warns about unhandled enumerators can point out a missing name.
    return "unknown";
}

std::string AdvertisingNetworkName(AdvertisingNetwork network) {
    switch (network) {
        case AdvertisingNetwork::None: return "none";
        case AdvertisingNetwork::AdMob: return "admob";
        case AdvertisingNetwork::AppLovin: return "applovin";
        case AdvertisingNetwork::Chartboost: return "chartboost";
        case AdvertisingNetwork::Facebook: return "facebook";
        case AdvertisingNetwork::UnityAds: return "unityads";
    }
    // The enum has int as its fixed underlying type, so a cast from an unlisted code is still a
    // valid value: 5 is recorded as "5".
    return std::to_string(static_cast<int>(network));
}

nlohmann::ordered_json AnalyticsValueJson(const AnalyticsValue& value) {
    if (std::holds_alternative<std::monostate>(value)) return nullptr;
    if (const bool* b = std::get_if<bool>(&value)) return *b;
    if (const int* i = std::get_if<int>(&value)) return *i;
    if (const float* f = std::get_if<float>(&value)) {
        // JSON has no NaN or infinity. The null is what the trace shows; Check rejects such an
        // event by looking at the original float.
        if (!std::isfinite(*f)) return nullptr;
        // Widening 0.1f gives 0.100000001490116...; the double nearest to the
        // float's shortest decimal prints as that decimal, as it was sent.
        char text[32];
        // The shortest form of a float takes far fewer than 32 characters, so the conversion fits
        // and leaves room for the terminator that to_chars doesn't write and strtod needs.
        const auto end = std::to_chars(text, text + sizeof text, *f).ptr;
        *end = '\0';
        return std::strtod(text, nullptr);
    }
    return std::get<std::string>(value);
}

// Constructor and destructor are defined here because the header only forward-declares
// EventQueueFile, and the unique_ptr member needs the complete type to delete it.
AnalyticsService::AnalyticsService() = default;

AnalyticsService::~AnalyticsService() = default;

void AnalyticsService::Initialize(const AnalyticsSettings& settings) {
    if (initialized_) return;
    initialized_ = true;
    settings_ = settings;
    const std::string dataDir = engine::Application::persistentDataPath();
    // Without a data directory queue_ stays null; accepted events are then still traced and
    // counted as sent, just not stored.
    if (!dataDir.empty())
        queue_ = std::make_unique<EventQueueFile>(std::filesystem::path(dataDir) / QUEUE_FILE_NAME);
}

std::string AnalyticsService::queuePath() const { return queue_ ? queue_->path().string() : std::string(); }

AnalyticsResult AnalyticsService::GameStart(const AnalyticsParams& eventData) {
    return Send("game_start", {}, eventData);
}

// The standard parameter occupies its key: eventData that also carries "level_index" makes a
// duplicate, and the event is lost as InvalidData.
AnalyticsResult AnalyticsService::LevelStart(int levelIndex, const AnalyticsParams& eventData) {
    return Send("level_start", {{"level_index", levelIndex}}, eventData);
}

AnalyticsResult AnalyticsService::LevelComplete(int levelIndex, const AnalyticsParams& eventData) {
    return Send("level_complete", {{"level_index", levelIndex}}, eventData);
}

AnalyticsResult AnalyticsService::LevelFail(int levelIndex, const AnalyticsParams& eventData) {
    return Send("level_fail", {{"level_index", levelIndex}}, eventData);
}

AnalyticsResult AnalyticsService::LevelQuit(int levelIndex, const AnalyticsParams& eventData) {
    return Send("level_quit", {{"level_index", levelIndex}}, eventData);
}

AnalyticsResult AnalyticsService::StoreOpened(StoreType storeType, const AnalyticsParams& eventData) {
    return Send("store_opened", {{"type", std::string(StoreTypeName(storeType))}}, eventData);
}

AnalyticsResult AnalyticsService::StoreItemClick(StoreType storeType, const std::string& itemId,
                                                 const std::optional<std::string>& itemName,
                                                 const AnalyticsParams& eventData) {
    AnalyticsParams params{{"type", std::string(StoreTypeName(storeType))}, {"item_id", itemId}};
    // A name that is given but empty is still sent, unlike the placement id in AdStart.
    if (itemName) params.emplace_back("item_name", *itemName);
    return Send("store_item_click", std::move(params), eventData);
}

AnalyticsResult AnalyticsService::AdStart(bool rewarded, AdvertisingNetwork network,
                                          const std::optional<std::string>& placementId,
                                          const AnalyticsParams& eventData) {
    AnalyticsParams params{{"rewarded", rewarded}, {"network", AdvertisingNetworkName(network)}};
    if (placementId && !placementId->empty()) params.emplace_back("placement_id", *placementId);
    return Send("ad_start", std::move(params), eventData);
}

AnalyticsResult AnalyticsService::CustomEvent(const std::string& eventName, const AnalyticsParams& eventData) {
    return Send(eventName, {}, eventData);
}

// The first failed test decides the result, so an event with both a duplicate key and too many
// parameters reports InvalidData. Both limits are inclusive, and the size covers the parameters
// alone: {"level_index":3} counts as 17 bytes, without the event name.
AnalyticsResult AnalyticsService::Check(const std::string& eventName, const AnalyticsParams& params,
                                        const nlohmann::ordered_json& json) const {
    if (!initialized_) return AnalyticsResult::NotInitialized;
    if (!settings_.enabled) return AnalyticsResult::AnalyticsDisabled;
    if (eventName.empty()) return AnalyticsResult::InvalidData;
    // The views point into the strings of params, which stays unchanged for the whole call.
    std::set<std::string_view> keys;
    for (const auto& [key, value] : params) {
        if (key.empty() || !keys.insert(key).second) return AnalyticsResult::InvalidData;
        if (const float* f = std::get_if<float>(&value); f && !std::isfinite(*f)) return AnalyticsResult::InvalidData;
    }
    // Standard parameters count too: with a limit of 10, a StoreItemClick with a name leaves room
    // for seven of the caller's own.
    if (params.size() > settings_.maxParameters) return AnalyticsResult::TooManyItems;
    if (Compact(json).size() > settings_.maxParameterBytes) return AnalyticsResult::SizeLimitReached;
    return AnalyticsResult::Ok;
}

// All the public event methods end here. The JSON is built before the check because rejected
// events are traced with their parameters as well.
AnalyticsResult AnalyticsService::Send(const std::string& eventName, AnalyticsParams params,
                                       const AnalyticsParams& eventData) {
    params.insert(params.end(), eventData.begin(), eventData.end());
    nlohmann::ordered_json json = ParamsJson(params);
    AnalyticsResult result = Check(eventName, params, json);
    if (result == AnalyticsResult::Ok && queue_) {
        // Copies json rather than moving it, since the trace below still needs it.
        nlohmann::ordered_json record = {
            {"event", eventName}, {"params", json}, {"t", engine::Time::realtimeSinceStartup()}};
        if (!queue_->Append(Compact(record))) result = AnalyticsResult::StorageFailed;
    }
    // Counted only after the append, which can still turn an accepted event into StorageFailed;
    // each call raises exactly one of the two counters.
    if (result == AnalyticsResult::Ok) ++sent_;
    else ++lost_;
    engine::Trace::Emit("analytics", {{"event", eventName},
                                      {"params", std::move(json)},
                                      {"result", AnalyticsResultName(result)}});
    return result;
}

}  // namespace platform
