// Stand-in for the engine's own ad network: two placements that fill
// themselves again after each show, consent metadata, and a result callback
// for a shown placement. It answers on the main thread, as that SDK does.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Backoff.h"
#include "platform/ads/SimulatedNetwork.h"

namespace platform::ads {

/// How a shown placement ended.
enum class ShowResult { Failed, Skipped, Finished };

/// Values under one category, set on the network as a whole ("gdpr" / "consent").
class MetaData {
public:
    explicit MetaData(std::string category) : category_(std::move(category)) {}
    void Set(const std::string& key, const std::string& value) { values_[key] = value; }
    const std::string& category() const { return category_; }
    const std::map<std::string, std::string>& values() const { return values_; }

private:
    std::string category_;
    std::map<std::string, std::string> values_;
};

/// Main thread only, callbacks included. Placements start loading at Initialize and
/// fill themselves again: after a show at once, after an empty answer with a back-off.
class UnityAds : public SimulatedNetwork {
public:
    static constexpr const char* DEFAULT_PLACEMENT = "video";
    static constexpr const char* REWARDED_PLACEMENT = "rewardedVideo";

    explicit UnityAds(const AdNetworkSimulation& simulation = {});

    /// Ads run on phones only.
    bool IsSupported() const;
    /// Merges the values into those of the category; each value set is a trace line.
    void SetMetaData(const MetaData& metaData);
    std::optional<std::string> MetaDataValue(const std::string& category, const std::string& key) const;
    /// Starts the network and the loading of both placements; later calls change nothing.
    /// An empty game id is logged as an error and starts nothing.
    void Initialize(const std::string& gameId);
    bool isInitialized() const { return !gameId_.empty(); }

    bool IsReady() const { return IsReady(DEFAULT_PLACEMENT); }
    bool IsReady(const std::string& placementId) const;
    /// Shows the default placement; no result is reported.
    void Show() { Show(DEFAULT_PLACEMENT, nullptr); }
    /// Shows the placement; the callback hears how it ended (Failed at once when it is not ready).
    void Show(const std::string& placementId, std::function<void(ShowResult)> resultCallback);

private:
    struct Placement {
        bool ready = false;
        bool loading = false;
        engine::Backoff retry;
    };

    void LoadPlacement(const std::string& placementId);
    static const char* FormatOf(const std::string& placementId);

    std::string gameId_;
    std::map<std::string, std::map<std::string, std::string>> metaData_;
    std::map<std::string, Placement> placements_;
};

}  // namespace platform::ads
