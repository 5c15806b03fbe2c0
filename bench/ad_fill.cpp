// Ad revenue over the three stand-in networks: for a fill rate of 0.3, 0.6 and
// 0.9 on every network, 50 autoplayed missions on one seed, the share of ad
// points (interstitial walks and rewarded requests) that found an ad on screen,
// without and with the retries of failed loads. One row per pair; counters:
// found_pct (all ad points), inter_pct, rewarded_pct, first_choice_pct (served by the
// network first in its order), ad_points, failed_shows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/GameDocument.h"
#include "autoplay/PlaySession.h"
#include "engine/core/Debug.h"
#include "engine/runtime/Engine.h"

namespace {

constexpr int MISSIONS = 50;

/// The shipped assets in a temporary folder, every network filling with `chance`.
class FillAssets {
public:
    explicit FillAssets(double chance) {
        std::filesystem::path shipped;
        {
            const engine::Engine probe;  // the engine knows where the shipped assets are
            shipped = probe.settings().assetsDir;
        }
        dir_ = std::filesystem::temp_directory_path() /
               ("outpost-bench-fill-" + std::to_string(std::random_device{}()) + "-" + std::to_string(chance));
        std::filesystem::copy(shipped, dir_, std::filesystem::copy_options::recursive);
        nlohmann::json game = engine::GameDocument::Read(shipped).document;
        for (const char* network : {"admob", "unityads", "applovin"}) game["simulation"][network]["fill"] = chance;
        std::ofstream(dir_ / "game.json", std::ios::trunc) << game.dump(2);
    }
    ~FillAssets() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

int Sum(const std::array<int, 3>& counts) { return std::accumulate(counts.begin(), counts.end(), 0); }

double Percent(int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0.0; }

void BM_AdPointsThatFoundAnAd(benchmark::State& state) {
    engine::Debug::SetStderrEnabled(false);
    const double chance = static_cast<double>(state.range(0)) / 100.0;
    const bool retries = state.range(1) != 0;
    const FillAssets assets(chance);
    autoplay::PlaySummary summary;
    for (auto _ : state) {
        autoplay::PlayOptions options;
        options.missions = MISSIONS;
        options.seed = 1;
        options.assetsDir = assets.dir();
        options.adRetries = retries;
        summary = autoplay::RunPlaySession(options);
        if (!summary.error.empty()) {
            state.SkipWithError(summary.error.c_str());
            return;
        }
    }
    const int interstitials = Sum(summary.ads.interstitialsShown), videos = Sum(summary.ads.rewardedShown);
    state.SetLabel(std::string("fill ") + std::to_string(chance).substr(0, 3) + (retries ? ", retries" : ", no retries"));
    state.counters["found_pct"] =
        Percent(interstitials + videos, summary.ads.interstitialRequests + summary.ads.rewardedRequests);
    state.counters["inter_pct"] = Percent(interstitials, summary.ads.interstitialRequests);
    state.counters["rewarded_pct"] = Percent(videos, summary.ads.rewardedRequests);
    state.counters["ad_points"] = summary.ads.interstitialRequests + summary.ads.rewardedRequests;
    state.counters["failed_shows"] = Sum(summary.ads.interstitialsFailed) + Sum(summary.ads.rewardedFailed);
    // Served by the network each order names first (AppLovin for interstitials, UnityAds for
    // videos in the shipped configuration): the stock the retries keep is theirs too.
    state.counters["first_choice_pct"] =
        Percent(summary.ads.interstitialsShown[1] + summary.ads.rewardedShown[2], summary.ads.interstitialRequests + summary.ads.rewardedRequests);
}
BENCHMARK(BM_AdPointsThatFoundAnAd)
    ->ArgsProduct({{30, 60, 90}, {0, 1}})
    ->ArgNames({"fill_pct", "retries"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
