/*
 * Keeps a set of ad placements filled and shows them on request. Initialize starts a load for each
 * known placement; an empty answer schedules another try, and a show that uses up a placement
 * starts its refill. Results reach the caller's callback through Deliver, on the main thread
 * because this network has no thread of its own.
 */
#include "platform/ads/UnityAds.h"

#include "engine/Behaviour.h"
#include "engine/app/Application.h"

namespace platform::ads {

UnityAds::UnityAds(const AdNetworkSimulation& simulation) : SimulatedNetwork("UnityAds", simulation, false) {
    // Indexing creates the entry, which gives the loop in Initialize something to load.
    placements_[DEFAULT_PLACEMENT];
    placements_[REWARDED_PLACEMENT];
}

bool UnityAds::IsSupported() const { return engine::Application::platform() != engine::RuntimePlatform::Desktop; }

void UnityAds::SetMetaData(const MetaData& metaData) {
    for (const auto& [key, value] : metaData.values()) {
        metaData_[metaData.category()][key] = value;
        Record(metaData.category(), "set", key + "=" + value);
    }
}

std::optional<std::string> UnityAds::MetaDataValue(const std::string& category, const std::string& key) const {
    const auto values = metaData_.find(category);
    if (values == metaData_.end()) return std::nullopt;
    const auto value = values->second.find(key);
    if (value == values->second.end()) return std::nullopt;
    return value->second;
}

void UnityAds::Initialize(const std::string& gameId) {
    if (isInitialized()) return;
    if (gameId.empty()) {
        engine::Debug::LogError("UnityAds: Initialize needs a game id; no ads will load");
        return;
    }
    gameId_ = gameId;
    // LoadPlacement indexes this same map, but with ids that are already keys, so nothing is
    // inserted during the loop.
    for (auto& [placementId, placement] : placements_) LoadPlacement(placementId);
}

bool UnityAds::IsReady(const std::string& placementId) const {
    // An unknown id is simply not ready, and the lookup adds no entry for it; Show then reports
    // Failed.
    const auto it = placements_.find(placementId);
    return it != placements_.end() && it->second.ready;
}

const char* UnityAds::FormatOf(const std::string& placementId) {
    return placementId == REWARDED_PLACEMENT ? REWARDED : INTERSTITIAL;
}

// The network fills its placements by itself, and keeps asking after an empty
// answer, waiting longer after each one so that an empty network is not hammered.
void UnityAds::LoadPlacement(const std::string& placementId) {
    Placement& placement = placements_[placementId];
    if (placement.loading || placement.ready) return;
    placement.loading = true;
    Record(FormatOf(placementId), "load", placementId);
    After(simulation().loadDelay, [this, placementId] {
        Placement& answered = placements_[placementId];
        answered.ready = DrawFill();
        Record(FormatOf(placementId), "event", answered.ready ? "loaded" : "failed_to_load");
        if (answered.ready) {
            answered.loading = false;
            answered.retry.Reset();
            return;
        }
        // Still counts as loading while it waits: a show's refill must not start a second load.
        After(answered.retry.Next(), [this, placementId] {
            // Must be cleared first, or LoadPlacement would return at its loading check and the
            // retries would stop.
            placements_[placementId].loading = false;
            LoadPlacement(placementId);
        });
    });
}

void UnityAds::Show(const std::string& placementId, std::function<void(ShowResult)> resultCallback) {
    const char* format = FormatOf(placementId);
    auto report = [this, format, resultCallback](ShowResult result, const char* text) {
        Record(format, "event", text);
        if (resultCallback) Deliver([resultCallback, result] { resultCallback(result); });
    };
    // When another ad covers the screen, the placement stays ready for a later show.
    if (!IsReady(placementId) || IsShowingAd()) {
        report(ShowResult::Failed, "failed_to_show");
        return;
    }
    // Has to precede the LoadPlacement calls below, which do nothing for a placement still marked
    // ready.
    placements_[placementId].ready = false;
    const AdNetworkSimulation& sim = simulation();
    if (sim.ending == AdEnding::Failed) {
        LoadPlacement(placementId);
        report(ShowResult::Failed, "failed_to_show");
        return;
    }
    Record(format, "show", placementId);
    // The cover is already lifted when this runs, so the callback can show another ready
    // placement. With ending Watched and closeAfter 5, a full view gives Finished, while closing
    // at 3 seconds gives Skipped.
    Cover(sim.closeAfter, std::string(format), [this, placementId, report, ending = sim.ending](bool early) {
        // Refill first: a callback that throws must not leave the placement empty for good.
        LoadPlacement(placementId);
        if (ending == AdEnding::Watched && !early) report(ShowResult::Finished, "finished");
        else report(ShowResult::Skipped, "skipped");
    });
}

}  // namespace platform::ads
