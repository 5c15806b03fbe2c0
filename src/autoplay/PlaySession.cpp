#include "autoplay/PlaySession.h"
#include "data/Profile.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>

#include "ads/AdsManager.h"
#include "analytics/AnalyticsManager.h"
#include "autoplay/Autoplayer.h"
#include "content/GameData.h"
#include "autoplay/ProgressionPlayer.h"
#include "content/Scenes.h"
#include "platform/ads/AdSimulation.h"
#include "engine/Behaviour.h"
#include "engine/app/AssetsLocation.h"
#include "engine/app/DataFolderLock.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Trace.h"
#include "engine/web/OfflineTransport.h"
#include "crosspromo/Constants.h"
#include "crosspromo/CrossPromoManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "data/ProfileKeys.h"
#include "platform/shooter/FightTally.h"

using analytics::AnalyticsManager;
using content::GameData;
using data::Profile;

namespace autoplay {

void UseNoNetwork(engine::EngineSettings& settings) {
    settings.makeTransport = [](const engine::WebSettings&) { return std::make_unique<engine::OfflineTransport>(); };
}

using content::RegisterGameScenes;
using content::SPLASH_SCENE;

namespace {

/// A fresh folder under the system's temporary directory, removed with this object.
class TemporaryDataDir {
public:
    TemporaryDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "outpost-play-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TemporaryDataDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string HitRate(int hits, int shots) {
    if (shots <= 0) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f %%", 100.0 * hits / shots);
    return text;
}

std::string MeanLength(double seconds, int missions) {
    if (missions <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s over %d", seconds / missions, missions);
    return text;
}

}  // namespace

namespace {

std::string PerNetwork(const std::array<int, 3>& counts) {
    return "AdMob " + std::to_string(counts[0]) + ", AppLovin " + std::to_string(counts[1]) + ", UnityAds " +
           std::to_string(counts[2]);
}

}  // namespace

std::string PlaySummary::Text() const {
    std::ostringstream out;
    out << "missions won: " << missionsWon << "\n"
        << "missions lost: " << missionsLost << "\n"
        << "cash: " << cashBefore << " -> " << cashAfter << "\n"
        << "interstitial requests: " << ads.interstitialRequests << "\n"
        << "interstitials held back by pacing: " << ads.interstitialsPaced << "\n"
        << "rewarded requests: " << ads.rewardedRequests << "\n"
        << "interstitials shown: " << PerNetwork(ads.interstitialsShown) << "\n"
        << "rewarded videos shown: " << PerNetwork(ads.rewardedShown) << "\n"
        << "interstitials failed to show: " << PerNetwork(ads.interstitialsFailed) << "\n"
        << "rewarded videos failed to show: " << PerNetwork(ads.rewardedFailed) << "\n"
        << "analytics events: " << analyticsEvents << "\n"
        << "catalogue: " << catalogueSource << ", " << promotions << (promotions == 1 ? " promotion, " : " promotions, ")
        << picturesDownloaded << (picturesDownloaded == 1 ? " picture" : " pictures") << " downloaded, "
        << picturesFromCache << " from the cache"
        << (catalogueProblem.empty() ? "" : " (no catalogue this start: " + catalogueProblem + ")") << "\n"
        << "shots: " << fight.shots << ", hit rate: " << HitRate(fight.hits, fight.shots) << "\n"
        << "hits taken: " << fight.hitsTaken << "\n"
        << "grenades thrown: " << fight.grenadesThrown << "\n"
        << "pickups collected: " << fight.pickups << "\n"
        << "mean mission length: " << MeanLength(fightSeconds, missionsFought) << "\n"
        << "heroes unlocked: " << heroesUnlocked << "\n"
        << "gun skins owned: " << skinsOwned << "\n"
        << "simulated time: " << static_cast<long long>(simulatedSeconds) << " s in " << frames << " frames\n";
    if (!error.empty()) out << "stopped: " << error << "\n";
    return out.str();
}

namespace {

// Why the run cannot be given what it was told to use (the game data, the catalogue's
// address); empty when it can. Known before anything is made or written, so a refused run
// leaves the data folder and an earlier trace as they were.
std::string RefusalBeforeTheRun(const PlayOptions& options, const engine::GameDocument& game) {
    // The user pointed at this data: playing on built-in data instead would be another run.
    if (!game.problem.empty()) return game.problem;
    // A misspelt ad setting would quietly run the networks on defaults: refuse to start instead.
    if (const nlohmann::json* simulation = game.Block("simulation")) {
        const auto read = platform::ads::ParseAdSimulation(*simulation);
        if (!read.errors.empty()) {
            for (const std::string& error : read.errors) engine::Debug::LogError(error);
            return read.errors.front() + (read.errors.size() > 1 ? " (and more, see the errors above)" : "");
        }
    }
    if (!options.catalogueUrl.empty())
        if (const std::string problem = CrossPromoSDK::Constants::BaseURLProblem(options.catalogueUrl); !problem.empty())
            return "CrossPromo: " + problem;
    return {};
}

}  // namespace

std::string UnsavedProgress(engine::Engine& engine, const std::filesystem::path& dataDir) {
    const engine::PrefsStore* prefs = engine.prefs();
    if (!prefs || !prefs->IsDirty()) return {};
    return "the progress of this run was not saved in " + dataDir.string() + ": " + prefs->WriteProblem();
}

namespace {

/// Where the run keeps its profile, held for the run: the folder it was given, or a temporary one.
struct DataFolder {
    std::optional<TemporaryDataDir> temporary;
    std::filesystem::path path;
    std::unique_ptr<engine::DataFolderLock> lock;
};

// A folder that cannot even exist is known before anything is played; the lock is held until
// the engine and its stores are gone, so a second run cannot interleave its flushes.
std::string TakeDataFolder(const std::filesystem::path& given, DataFolder& folder) {
    folder.path = given;
    if (given.empty()) {
        folder.temporary.emplace();
        folder.path = folder.temporary->path();
        if (folder.path.empty()) return "cannot make a temporary data folder";
    } else {
        std::error_code ec;
        if (std::filesystem::exists(given, ec) && !std::filesystem::is_directory(given, ec))
            return "data folder " + given.string() + " is not a folder";
        std::filesystem::create_directories(given, ec);
        if (ec) return "data folder " + given.string() + " cannot be created: " + ec.message();
        if (!std::filesystem::is_directory(given, ec)) return "data folder " + given.string() + " is not a folder";
    }
    std::string inUse;
    std::optional<engine::DataFolderLock> lock = engine::DataFolderLock::Take(folder.path, inUse);
    if (!lock) return inUse;
    folder.lock = std::make_unique<engine::DataFolderLock>(std::move(*lock));
    return {};
}

engine::EngineSettings SettingsFor(const PlayOptions& options, const std::filesystem::path& dataDir,
                                   const std::filesystem::path& assetsDir, std::shared_ptr<const engine::GameDocument> game) {
    engine::EngineSettings settings;
    settings.seed = options.seed;
    settings.dataDir = dataDir;
    settings.assetsDir = assetsDir;
    settings.gameDocument = std::move(game);
    settings.application.platform = options.platform;
    settings.web.caFile = options.caFile;
    settings.web.connectTo = options.connectTo;
    settings.web.wallClockLimitMs = options.webTimeoutMs;
    const bool online = !options.catalogueUrl.empty();
    // The virtual clock runs far ahead of real time: answers are paced to it, so a request
    // takes the game the time it would take a phone.
    settings.web.paceToVirtualClock = online;
    if (!online) UseNoNetwork(settings);
    return settings;
}

// Each subsystem's part of the summary, read from what it counted over the run.
void SummariseParts(const Autoplayer& player, bool online, PlaySummary& summary) {
    summary.missionsWon = player.stats().missionsWon;
    summary.missionsLost = player.stats().missionsLost;
    summary.cashAfter = Profile::Cash();
    summary.fight = platform::shooter::FightTally::Running();
    summary.missionsFought = player.stats().missionsFought;
    summary.fightSeconds = player.stats().fightSeconds;
    if (auto* ads = AdsSDK::AdsManager::SharedInstance()) summary.ads = ads->counters;
    if (auto* crossPromo = CrossPromoSDK::CrossPromoManager::SharedInstance()) {
        summary.promotions = crossPromo->crossPromoAds ? static_cast<int>(crossPromo->crossPromoAds->size()) : 0;
        summary.picturesDownloaded = crossPromo->picturesDownloaded;
        summary.picturesFromCache = crossPromo->picturesFromCache;
        // Offline says why already: every request fails there by choice.
        if (online) summary.catalogueProblem = crossPromo->catalogueProblem;
    }
    if (auto* analytics = AnalyticsManager::SharedInstance())
        summary.analyticsEvents = static_cast<int>(analytics->service().sentCount());
    const OwnedProgress owned = ProgressionPlayer::Owned();
    summary.heroesUnlocked = owned.heroesUnlocked;
    summary.skinsOwned = owned.skinsOwned;
    summary.simulatedSeconds = engine::Time::realtimeSinceStartup();
    summary.frames = engine::Time::frameCount();
}

// The game on the engine: started, played until done or stopped, summed up and quit.
void Play(engine::Engine& engine, const PlayOptions& options, const engine::GameDocument& game,
          const std::filesystem::path& dataDir, PlaySummary& summary) {
    // No profile to load and none can be made: playing would show
    // progress that is never kept. A profile that can be read is played
    // on, and its changes are written once the folder takes them again.
    engine::PrefsStore* prefs = engine.prefs();
    std::error_code ec;
    if (prefs && !prefs->IsPersistent() && !std::filesystem::is_regular_file(prefs->DatabasePath(), ec)) {
        summary.error = "data folder " + dataDir.string() + " cannot hold a profile: " + prefs->WriteProblem();
        return;
    }
    const bool online = !options.catalogueUrl.empty();
    const GameData data = GameData::FromDocument(game);
    RegisterGameScenes(engine, data);
    // After the scenes, whose settings name the game's own address; checked before the run.
    if (online) CrossPromoSDK::Constants::SetBaseURL(options.catalogueUrl);
    summary.started = true;
    if (options.startMission > 0) {
        Profile::SetTutorialDue(false);
        Profile::SetUnlockedLevel(options.startMission);
    }
    platform::shooter::FightTally::Reset();
    summary.cashBefore = Profile::Cash();
    engine.LoadFirstScene(SPLASH_SCENE);
    if (auto* ads = AdsSDK::AdsManager::SharedInstance()) ads->retryFailedLoads = options.adRetries;

    Autoplayer player(options.missions);
    FrameTiming timing(summary.timing, options.frameCosts, options.frameWallSeconds);
    StopOnRequest stop(options.stopRequest);
    StopOnOverrun allowance(player, options.phaseLimitSeconds);
    ProgressLine progress(options.progress, options.missions);
    summary.error = RunLoop(engine, player, {&timing, &stop, &allowance, &progress});
    SummariseParts(player, online, summary);
    engine.Quit();
    if (summary.error.empty()) summary.error = UnsavedProgress(engine, dataDir);
}

}  // namespace

PlaySummary RunPlaySession(const PlayOptions& options) {
    PlaySummary summary;
    const std::filesystem::path assetsDir = options.assetsDir.empty() ? engine::ShippedAssetsDir() : options.assetsDir;
    const auto game = std::make_shared<const engine::GameDocument>(engine::GameDocument::Read(assetsDir));
    summary.error = RefusalBeforeTheRun(options, *game);
    if (!summary.error.empty()) return summary;
    DataFolder folder;
    summary.error = TakeDataFolder(options.dataDir, folder);
    if (!summary.error.empty()) return summary;

    std::unique_ptr<engine::TraceFile> trace;
    if (!options.tracePath.empty()) {
        trace = std::make_unique<engine::TraceFile>(options.tracePath);
        if (!trace->ok()) {
            summary.error = trace->Error().empty() ? "cannot write the trace to " + options.tracePath : trace->Error();
            return summary;
        }
    }
    summary.catalogueSource = !options.catalogueSource.empty() ? options.catalogueSource
                              : !options.catalogueUrl.empty()  ? options.catalogueUrl
                                                               : "offline";
    {
        engine::Engine engine(SettingsFor(options, folder.path, assetsDir, game));
        Play(engine, options, *game, folder.path, summary);
    }
    if (trace && !trace->Close() && summary.error.empty()) summary.error = trace->Error();
    return summary;
}

}  // namespace autoplay
