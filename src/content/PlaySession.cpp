/*
 * Plays a number of missions without a person at the controls and returns a PlaySummary of what
 * happened. RunPlaySession first checks the game data, the catalogue address, the data folder and
 * the trace file, returning early with an error if one is unusable. It then builds an engine,
 * loads the first scene and alternates Autoplayer ticks with engine steps until the player is
 * done, a stop is requested or a phase overruns its allowance. Counters are copied into the
 * summary while the engine still exists, and the trace is closed after it is gone.
 * PlaySummary::Text turns the result into a readable report.
 */
#include "content/PlaySession.h"
#include "data/Profile.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>

#include "ads/AdsManager.h"
#include "analytics/AnalyticsManager.h"
#include "content/Autoplayer.h"
#include "content/GameData.h"
#include "content/ProgressionPlayer.h"
#include "content/Scenes.h"
#include "platform/ads/AdSimulation.h"
#include "engine/Behaviour.h"
#include "engine/app/AssetsLocation.h"
#include "engine/app/DataFolderLock.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Trace.h"
#include "engine/web/FakeTransport.h"
#include "crosspromo/Constants.h"
#include "crosspromo/CrossPromoManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "data/ProfileKeys.h"
#include "platform/shooter/FightTally.h"

namespace content {
namespace {

// CPU time used by the calling thread, so time spent sleeping or waiting is not counted. The
// absolute value means little; the session loop subtracts two readings taken on the same thread.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// A fresh folder under the system's temporary directory, removed with this object.
class TemporaryDataDir {
public:
    TemporaryDataDir() {
        // mkdtemp replaces the six X characters inside this string, so the buffer must be writable
        // and holds the real folder name afterwards. On failure path_ stays empty, which
        // RunPlaySession reports as an error.
        std::string pattern = (std::filesystem::temp_directory_path() / "outpost-play-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TemporaryDataDir() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Percentage with one decimal: 1 hit in 3 shots gives "33.3 %". The 100.0 comes first so that the
// division is done in floating point. With no shots the result is a dash instead of a division by
// zero.
std::string HitRate(int hits, int shots) {
    if (shots <= 0) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f %%", 100.0 * hits / shots);
    return text;
}

// Mean of the total time over the missions fought: 90 seconds over 4 missions gives "22.5 s over
// 4". With no missions there is no mean, so it gives a dash.
std::string MeanLength(double seconds, int missions) {
    if (missions <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s over %d", seconds / missions, missions);
    return text;
}

}  // namespace

namespace {

// The position in the array decides the network, so whoever fills the counts must keep this same
// order.
std::string PerNetwork(const std::array<int, 3>& counts) {
    return "AdMob " + std::to_string(counts[0]) + ", AppLovin " + std::to_string(counts[1]) + ", UnityAds " +
           std::to_string(counts[2]);
}

}  // namespace

// Works from the stored fields alone, so it can be called after the engine is gone. Simulated time
// is cut to whole seconds, so 12.9 prints as 12.
std::string PlaySummary::Text() const {
    std::ostringstream out;
    out << "missions won: " << missionsWon << "\n"
        << "missions lost: " << missionsLost << "\n"
        << "cash: " << cashBefore << " -> " << cashAfter << "\n"
        << "interstitial requests: " << interstitialRequests << "\n"
        << "rewarded requests: " << rewardedRequests << "\n"
        << "interstitials shown: " << PerNetwork(interstitialsShown) << "\n"
        << "rewarded videos shown: " << PerNetwork(rewardedShown) << "\n"
        << "interstitials failed to show: " << PerNetwork(interstitialsFailed) << "\n"
        << "rewarded videos failed to show: " << PerNetwork(rewardedFailed) << "\n"
        << "analytics events: " << analyticsEvents << "\n"
        << "catalogue: " << catalogueSource << ", " << promotions << (promotions == 1 ? " promotion, " : " promotions, ")
        << picturesDownloaded << (picturesDownloaded == 1 ? " picture" : " pictures") << " downloaded, "
        << picturesFromCache << " from the cache"
        << (catalogueProblem.empty() ? "" : " (no catalogue this start: " + catalogueProblem + ")") << "\n"
        << "shots: " << shots << ", hit rate: " << HitRate(hits, shots) << "\n"
        << "hits taken: " << hitsTaken << "\n"
        << "grenades thrown: " << grenadesThrown << "\n"
        << "pickups collected: " << pickupsCollected << "\n"
        << "mean mission length: " << MeanLength(fightSeconds, missionsFought) << "\n"
        << "heroes unlocked: " << heroesUnlocked << "\n"
        << "gun skins owned: " << skinsOwned << "\n"
        << "simulated time: " << static_cast<long long>(simulatedSeconds) << " s in " << frames << " frames\n";
    // The reason comes last and only when there is one; a run that ended normally has no such
    // line.
    if (!error.empty()) out << "stopped: " << error << "\n";
    return out.str();
}

namespace {

// Why the run cannot be given what it was told to use (the game data, the catalogue's
// address); empty when it can. Known before anything is made or written, so a refused run
// leaves the data folder and an earlier trace as they were.
std::string RefusalBeforeTheRun(const PlayOptions& options, const GameDocument& game) {
    // The user pointed at this data: playing on built-in data instead would be another run.
    if (!game.problem.empty()) return game.problem;
    // A misspelt ad setting would quietly run the networks on defaults: refuse to start instead.
    if (const auto it = game.document.find("simulation"); it != game.document.end()) {
        // Every parse error goes to the log, but only the first is returned, with a pointer to the
        // log when there are more.
        const auto read = platform::ads::ParseAdSimulation(*it);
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

// Meant to be asked after Quit: if the store still has unwritten changes by then, they did not
// reach the folder. An engine without a store, or a store with nothing pending, gives an empty
// string.
std::string UnsavedProgress(engine::Engine& engine, const std::filesystem::path& dataDir) {
    const engine::PrefsStore* prefs = engine.prefs();
    if (!prefs || !prefs->IsDirty()) return {};
    return "the progress of this run was not saved in " + dataDir.string() + ": " + prefs->WriteProblem();
}

// An early return leaves summary.started unset and summary.error filled. Once the run has started,
// an error no longer returns at once: the loop is left and the results up to that point are still
// collected.
PlaySummary RunPlaySession(const PlayOptions& options) {
    PlaySummary summary;
    const std::filesystem::path assetsDir = options.assetsDir.empty() ? engine::ShippedAssetsDir() : options.assetsDir;
    // Not const, because the document is moved out of it later to build the GameData.
    GameDocument game = GameDocument::Read(assetsDir);
    summary.error = RefusalBeforeTheRun(options, game);
    if (!summary.error.empty()) return summary;

    // Declared before the lock and the engine, so it is destroyed after both and the folder is
    // removed only when nothing here holds it any longer.
    std::optional<TemporaryDataDir> temporary;
    std::filesystem::path dataDir = options.dataDir;
    if (dataDir.empty()) {
        temporary.emplace();
        dataDir = temporary->path();
        if (dataDir.empty()) {
            summary.error = "cannot make a temporary data folder";
            return summary;
        }
    }

    // Only a folder named by the caller needs these checks; the temporary one has just been
    // created.
    if (!options.dataDir.empty()) {
        // A folder that cannot even exist is known before anything is played.
        std::error_code ec;
        if (std::filesystem::exists(dataDir, ec) && !std::filesystem::is_directory(dataDir, ec)) {
            summary.error = "data folder " + dataDir.string() + " is not a folder";
            return summary;
        }
        // This call sets ec afresh and clears it on success, so an error left by the probe above
        // is not mistaken for a failed creation. Missing parent folders are created too.
        std::filesystem::create_directories(dataDir, ec);
        if (ec) {
            summary.error = "data folder " + dataDir.string() + " cannot be created: " + ec.message();
            return summary;
        }
        if (!std::filesystem::is_directory(dataDir, ec)) {
            summary.error = "data folder " + dataDir.string() + " is not a folder";
            return summary;
        }
    }

    // Held until the engine and its stores are gone, so a second run cannot interleave its flushes.
    std::string inUse;
    // On failure the optional is empty and inUse holds the message for the summary.
    const std::optional<engine::DataFolderLock> folderLock = engine::DataFolderLock::Take(dataDir, inUse);
    if (!folderLock) {
        summary.error = inUse;
        return summary;
    }

    // Lives outside the engine's block so that it outlasts the engine and can be closed after it.
    // It stays null when no trace path was given.
    std::unique_ptr<engine::TraceFile> trace;
    if (!options.tracePath.empty()) {
        trace = std::make_unique<engine::TraceFile>(options.tracePath);
        if (!trace->ok()) {
            summary.error = trace->Error().empty() ? "cannot write the trace to " + options.tracePath : trace->Error();
            return summary;
        }
    }

    engine::EngineSettings settings;
    settings.seed = options.seed;
    settings.dataDir = dataDir;
    settings.assetsDir = assetsDir;
    settings.application.platform = options.platform;
    settings.web.caFile = options.caFile;
    settings.web.connectTo = options.connectTo;
    settings.web.wallClockLimitMs = options.webTimeoutMs;
    const bool online = !options.catalogueUrl.empty();
    // An explicit label wins, then the address itself, then "offline". This is only the text for
    // the report; whether the run is online depends on the address alone.
    summary.catalogueSource = !options.catalogueSource.empty() ? options.catalogueSource
                              : online                         ? options.catalogueUrl
                                                               : "offline";
    // The virtual clock runs far ahead of real time: answers are paced to it, so a request
    // takes the game the time it would take a phone.
    settings.web.paceToVirtualClock = online;
    // Without a catalogue address the engine gets a fake transport that completes requests by
    // itself and fails those without a scripted answer, so the game meets failed requests rather
    // than the network.
    if (!online) {
        settings.makeTransport = [](const engine::WebSettings&) {
            auto transport = std::make_unique<engine::FakeTransport>();
            transport->SetUnscripted(engine::FakeTransport::Unscripted::Fail);
            transport->SetAutoComplete(true);
            return transport;
        };
    }
    {
        // The enclosing block ends the engine's life before the trace is closed and the function
        // returns.
        engine::Engine engine(settings);
        // No profile to load and none can be made: playing would show
        // progress that is never kept. A profile that can be read is played
        // on, and its changes are written once the folder takes them again.
        engine::PrefsStore* prefs = engine.prefs();
        std::error_code ec;
        // Both conditions are needed: a store that cannot be written but has a database file is
        // still played.
        if (prefs && !prefs->IsPersistent() && !std::filesystem::is_regular_file(prefs->DatabasePath(), ec)) {
            summary.error = "data folder " + dataDir.string() + " cannot hold a profile: " + prefs->WriteProblem();
            return summary;
        }
        // Empties game.document, so nothing may read it after this line.
        const GameData data = GameData::FromDocument(std::move(game.document));
        RegisterGameScenes(engine, data);
        // After the scenes, whose settings name the game's own address; checked before the run.
        if (online) CrossPromoSDK::Constants::SetBaseURL(options.catalogueUrl);
        summary.started = true;
        // Zero or less plays the profile as it stands. A positive value skips the tutorial and
        // sets the unlocked level, and this must happen before the first scene is loaded.
        if (options.startMission > 0) {
            Profile::SetTutorialDue(false);
            Profile::SetUnlockedLevel(options.startMission);
        }
        // The tally is reached through static calls rather than owned by this session, so it is
        // cleared here to keep an earlier run's counts out of this summary.
        platform::shooter::FightTally::Reset();
        summary.cashBefore = Profile::Cash();
        engine.LoadFirstScene(SPLASH_SCENE);
        if (auto* ads = AdsSDK::AdsManager::SharedInstance()) ads->retryFailedLoads = options.adRetries;

        Autoplayer player(options.missions);
        // No count of missions can equal -1, so the first pass through the loop prints progress at
        // once.
        int lastPlayed = -1;
        PhaseAllowance allowance(player, options.phaseLimitSeconds);
        Autoplayer::Phase phase = player.phase();
        const auto loopStart = std::chrono::steady_clock::now();
        const double loopCpuStart = ThreadCpuSeconds();
        // The clock is read only where the phase changes, so timing the missions costs the loop nothing.
        auto segmentStart = loopStart;
        std::uint64_t segmentFrames = engine::Time::frameCount();
        // Adds the stretch since the last call to the mission totals if the phase being left is
        // Mission, then starts a new stretch. A mission phase entered at frame 600 and left at
        // frame 1500 adds 900 frames.
        auto closeSegment = [&] {
            const auto now = std::chrono::steady_clock::now();
            if (phase == Autoplayer::Phase::Mission) {
                summary.missionFrames += engine::Time::frameCount() - segmentFrames;
                summary.missionWallSeconds += std::chrono::duration<double>(now - segmentStart).count();
            }
            segmentStart = now;
            segmentFrames = engine::Time::frameCount();
        };
        // Tick runs before each step and ends the loop by returning false. The stop and overrun
        // checks sit between the two, so neither lets another frame run.
        while (player.Tick(engine)) {
            const int results = player.stats().missionsPlayed();
            if (player.phase() != phase) {
                // Must come before phase is updated, because closeSegment reads the old value to
                // decide whether the stretch counts.
                closeSegment();
                phase = player.phase();
            }
            // The pointer is null until a stop is wanted and then names the cause. The relaxed
            // load orders no other memory, so the text should be something like a string literal.
            // The message counts the mission under way: with 2 played it says mission 3.
            if (const char* cause = options.stopRequest ? options.stopRequest->load(std::memory_order_relaxed) : nullptr) {
                summary.error = std::string("stopped by ") + cause + " (mission " + std::to_string(results + 1) + ", " +
                                player.activity() + ")";
                // Leaves the loop rather than the function, so the totals are still gathered and
                // the engine still quits properly.
                break;
            }
            if (allowance.Overrun(player)) {
                summary.error = allowance.Problem(player);
                break;
            }
            // Decided before the step, so the frame in which a mission ends still counts as a
            // mission frame.
            const bool costed = options.frameCosts && phase == Autoplayer::Phase::Mission;
            if (costed || options.frameWallSeconds) {
                // enemyUpdates is a running total, so the frame's share is the difference: 1000
                // before and 1012 after means 12 updates. The clock is read around the step only
                // when a caller asked for frame times.
                const std::uint64_t updates = platform::shooter::FightTally::Running().enemyUpdates;
                const auto start = std::chrono::steady_clock::now();
                engine.Step();
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (costed) options.frameCosts->Add(platform::shooter::FightTally::Running().enemyUpdates - updates, seconds);
                if (options.frameWallSeconds) options.frameWallSeconds->push_back(seconds);
            } else {
                engine.Step();
            }
            // Prints when a mission has been finished and otherwise every 600 frames. The carriage
            // return rewrites the same line, and the min keeps the last update at 5/5 instead of
            // 6/5.
            if (options.progress && (player.stats().missionsPlayed() != lastPlayed || engine::Time::frameCount() % 600 == 0)) {
                lastPlayed = player.stats().missionsPlayed();
                *options.progress << "\rmission " << std::min(lastPlayed + 1, options.missions) << "/" << options.missions
                                  << "  " << player.activity() << "  t=" << static_cast<long long>(engine::Time::realtimeSinceStartup())
                                  << " s   " << std::flush;
            }
        }
        // The loop can end in the middle of a phase; without this call the last stretch of a
        // mission would be missing from the totals.
        closeSegment();
        // Wall time includes any waiting, while the CPU figure beside it covers only this thread's
        // work.
        summary.loopWallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart).count();
        summary.loopCpuSeconds = ThreadCpuSeconds() - loopCpuStart;
        if (options.progress) *options.progress << "\n";

        summary.missionsWon = player.stats().missionsWon;
        summary.missionsLost = player.stats().missionsLost;
        summary.cashAfter = Profile::Cash();
        // A reference to the live tally, so the numbers are copied into the summary here, before
        // Quit.
        const platform::shooter::FightTally& fight = platform::shooter::FightTally::Running();
        summary.shots = fight.shots;
        summary.hits = fight.hits;
        summary.hitsTaken = fight.hitsTaken;
        summary.grenadesThrown = fight.grenadesThrown;
        summary.pickupsCollected = fight.pickups;
        summary.enemyUpdates = fight.enemyUpdates;
        summary.missionsFought = player.stats().missionsFought;
        summary.fightSeconds = player.stats().fightSeconds;
        if (auto* ads = AdsSDK::AdsManager::SharedInstance()) {
            summary.interstitialRequests = ads->interstitialRequests;
            summary.rewardedRequests = ads->rewardedRequests;
            summary.interstitialsShown = ads->interstitialsShown;
            summary.rewardedShown = ads->rewardedShown;
            summary.interstitialsFailed = ads->interstitialsFailed;
            summary.rewardedFailed = ads->rewardedFailed;
        }
        if (auto* crossPromo = CrossPromoSDK::CrossPromoManager::SharedInstance()) {
            // A missing list of promotions is reported as zero.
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
        // Quit comes before the check for unsaved progress, which needs the engine's store and so
        // must stay inside this block. An error already recorded is kept, since it explains why
        // the run ended.
        engine.Quit();
        if (summary.error.empty()) summary.error = UnsavedProgress(engine, dataDir);
    }
    // Close runs whenever there is a trace, even after an error, but its own failure is reported
    // only if nothing went wrong earlier.
    if (trace && !trace->Close() && summary.error.empty()) summary.error = trace->Error();
    return summary;
}

}  // namespace content
