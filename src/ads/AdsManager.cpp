/*
 * Runs banners, interstitials and rewarded videos over three ad networks. Init copies the keys,
 * creates the networks and builds the source tables; ShowAds and ShowRewardedVideo then walk those
 * tables in the order the configuration lists. The networks' answers come back as callbacks or as
 * messages sent by name, with AdMob's handed to the main thread first, and they pay rewards, end
 * pending videos or plan reloads. Update acts on the times recorded along the way: due reloads,
 * the last moment an ad was on screen, and a video whose end was not reported.
 */
#include "ads/AdsManager.h"

#include <algorithm>
#include <sstream>

#include "ads/AdKeysController.h"
#include "analytics/AdsProvider.h"
#include "ads/ServerData.h"
#include "analytics/AnalyticsManager.h"
#include "crosspromo/CrossPromoManager.h"
#include "data/Configuration.h"
#include "data/SecurePlayerPrefs.h"
#include "data/SecurityManager.h"
#include "engine/Behaviour.h"
#include "engine/core/Guard.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/app/Application.h"
#include "engine/core/Messages.h"
#include "engine/core/Trace.h"
#include "engine/scene/Shared.h"

using data::AccountTitle;
using data::Banner;
using data::BannerSize;
using analytics::AnalyticsManager;

namespace AdsSDK {

using platform::ads::AdRequest;

AdsManager* AdsManager::SharedInstance() { return engine::SharedSlot<AdsManager>::Get(); }

void AdsManager::Awake() { engine::SharedSlot<AdsManager>::Claim(*this, true); }

// The quoted name is the address under which AppLovin's events find the method, so it must stay as
// it is if the method is renamed. The table is static, which keeps the returned pointer valid.
const engine::MessageTable* AdsManager::Messages() const {
    static const auto table =
        engine::MessageTableFor<AdsManager>().Call("onAppLovinEventReceived", &AdsManager::onAppLovinEventReceived);
    return &table;
}

namespace {

RezavazOrod::Configuration* Config() { return RezavazOrod::Configuration::SharedInstance(); }

// Entries are kept exactly as written: "Admob, AppLovin" gives "Admob" and " AppLovin", and the
// leading space keeps the second from matching a source name. An empty list gives no entries.
std::vector<std::string> SplitAtCommas(const std::string& list) {
    std::vector<std::string> entries;
    std::stringstream stream(list);
    for (std::string entry; std::getline(stream, entry, ',');) entries.push_back(entry);
    return entries;
}

// Analytics is optional: without its manager the ad is still shown and counted, just not reported.
void Report(AdsProvider provider, bool rewarded) {
    if (auto* analytics = AnalyticsManager::SharedInstance()) analytics->ShowAds(provider, rewarded, std::nullopt);
}

}  // namespace

// Without a Configuration the run counts as a test, so InitializeIDs picks the test ad units
// rather than the live ones.
bool AdsManager::IsTestEnabled() const { return Config() ? Config()->IsTestEnabled() : true; }

AccountTitle AdsManager::AccountUsed() const { return Config() ? Config()->AccountUsed() : AccountTitle::Brindlewick; }

int AdsManager::VideoReward() const { return Config() ? Config()->VideoReward() : 0; }

// Zero until Init has sized the list, so the range tests turn away banner calls made before it.
int AdsManager::SlotCount() const { return static_cast<int>(bannerView.size()); }

// The extra asks for non-personalised ads, so it is the inverse of the flag: consent gives "0". It
// is built anew for each request, so a load started after a changed answer carries the new one.
AdRequest AdsManager::ConsentRequest() const {
    AdRequest request;
    request.AddExtra("npa", showPersonalizedAds ? "0" : "1");
    return request;
}

// The networks are null until Init creates them, hence the test before each question.
bool AdsManager::IsShowingAd() const {
    return (admob_ && admob_->IsShowingAd()) || (appLovin_ && appLovin_->IsShowingAd()) ||
           (unityAds_ && unityAds_->IsShowingAd());
}

// The handle is taken on the main thread, when the handler is attached; a network
// thread only copies it.
template <class F>
void AdsManager::OnMainThread(engine::Ref<AdsManager> self, F action) {
    // The handle is resolved only when the posted action runs, so an event that outlives the
    // manager is dropped instead of reaching a destroyed object.
    engine::MainThread::Post([self, action = std::move(action)] {
        if (AdsManager* manager = self.get()) action(*manager);
    });
}

// The order of the steps matters. The keys must be stored before InitializeIDs copies them, the
// consent must be known before the first ad request, and the networks must exist before an ad is
// cached.
void AdsManager::Init() {
    // 1. A document that stops parsing keeps what it read so far; the ads run on that.
    if (auto* serverData = ServerData::SharedInstance()) engine::Guarded([&] { serverData->Init(); });
    // 2, 3.
    InitializeIDs();
    // Only a readable 1, or no stored answer at all, gives personalised ads. A stored refusal is
    // -1 and an unreadable answer comes back as 0, so both turn them off.
    showPersonalizedAds = StoredConsent(1, true) == 1;

    // 4. AdMob. Its events come on AdMob's thread: they are handed to the main thread.
    admob_ = std::make_unique<platform::ads::AdMob>(simulation.admob);
    admob_->Initialize(admobAppID);
    NewAdmobInterstitial();
    admobRewardBasedVideo = &admob_->RewardBasedVideo();
    const engine::Ref<AdsManager> self(this);
    // These handlers are attached once, because the same video object serves each later LoadAd. An
    // interstitial is a new object each time and gets its handlers in NewAdmobInterstitial.
    admobRewardBasedVideo->OnAdRewarded.Add([self](const platform::ads::Reward& reward) {
        OnMainThread(self, [reward](AdsManager& ads) { ads.HandleRewardBasedVideoRewarded(reward); });
    });
    admobRewardBasedVideo->OnAdClosed.Add([self] { OnMainThread(self, [](AdsManager& ads) { ads.HandleRewardBasedVideoClosed(); }); });
    admobRewardBasedVideo->OnAdLoaded.Add([self] { OnMainThread(self, [](AdsManager& ads) { ads.Loaded(ads.retries_[ADMOB_REWARDED]); }); });
    admobRewardBasedVideo->OnAdFailedToLoad.Add(
        [self] { OnMainThread(self, [](AdsManager& ads) { ads.FailedLoad(ads.retries_[ADMOB_REWARDED]); }); });
    // A failed show is not a failed load, so no wait is planned: Reload asks again at once, unless
    // a video is loaded.
    admobRewardBasedVideo->OnAdFailedToShow.Add([self] {
        OnMainThread(self, [](AdsManager& ads) {
            if (ads.retryFailedLoads) ads.Reload(ADMOB_REWARDED);
        });
    });
    admobRewardBasedVideo->LoadAd(ConsentRequest(), admobRewardedVideoID);

    // 5.
    bannerView.assign(Config() ? Config()->Banners().size() : 0, nullptr);
    // One record per slot, in step with bannerView: code that has checked an index against
    // bannerView uses it here without a second test.
    bannerRetries_.assign(bannerView.size(), Retry{});

    // 6. The engine's ad network, where the device supports it.
    unityAds_ = std::make_unique<platform::ads::UnityAds>(simulation.unityads);
    if (unityAds_->IsSupported()) {
        // Consent goes in ahead of Initialize, so the network starts with the player's answer
        // already set.
        TellUnityAdsConsent();
        unityAds_->Initialize(unityAdsID);
    }

    // 7. AppLovin reports to this object by name. Its rewarded video is asked for at
    // once, so that the first rewarded request can find one.
    appLovin_ = std::make_unique<platform::ads::AppLovin>(simulation.applovin);
    appLovin_->SetUnityAdListener(gameObject().name());
    appLovin_->SetSdkKey(appLovinAppID);
    appLovin_->InitializeSdk();
    appLovin_->SetHasUserConsent(showPersonalizedAds ? "true" : "false");
    appLovin_->LoadIncentInterstitial();

    // The lambdas built here use appLovin_ and unityAds_ without a null test, so both must exist
    // before a source is asked.
    BuildSources();
    // 8.
    CacheInterstitial();
}

void AdsManager::TellUnityAdsConsent() {
    platform::ads::MetaData gdpr("gdpr");
    gdpr.Set("consent", showPersonalizedAds ? "true" : "false");
    unityAds_->SetMetaData(gdpr);
}

// The ids are copies, so a later change in AdKeysController has no effect until this runs again.
// Test mode replaces only the three AdMob unit ids; the app id and the other networks' ids stay as
// configured.
void AdsManager::InitializeIDs() {
    admobAppID = AdKeysController::AdmobAppID;
    admobBannerID = AdKeysController::AdmobBannerID;
    admobInterstitialID = AdKeysController::AdmobInterstitialID;
    admobRewardedVideoID = AdKeysController::AdmobRewardedVideoID;
    unityAdsID = AdKeysController::UnityAdsID;
    appLovinAppID = AdKeysController::ApplovinAppID;
    if (IsTestEnabled()) {
        admobBannerID = TEST_BANNER_UNIT;
        admobInterstitialID = TEST_INTERSTITIAL_UNIT;
        admobRewardedVideoID = TEST_REWARDED_UNIT;
    }
}

// The caller chooses what a missing answer means; Init passes 1. An unreadable answer gives 0
// whatever was passed, which differs from both values SetPersonalizedAds stores, 1 and -1.
int AdsManager::StoredConsent(int absent, bool report) {
    try {
        return Secure::SecurePlayerPrefs::GetInt(PERSONALIZED_ADS_KEY, absent, true);
    } catch (const Secure::SecureReadError& error) {
        // Left in place: the player's next answer overwrites it.
        if (report) engine::Debug::LogError(std::string(CONSENT_UNREADABLE_LOG) + error.what());
        return 0;
    }
}

// The value itself is dropped; only whether the read throws counts.
bool AdsManager::StoredConsentUnreadable() {
    try {
        Secure::SecurePlayerPrefs::GetInt(PERSONALIZED_ADS_KEY, 0, true);
        return false;
    } catch (const Secure::SecureReadError&) {
        return true;
    }
}

// The old flag is compared before it is overwritten. The answer is stored and passed on even when
// it changes nothing: a player with no stored answer already has the flag at true, so a first
// "yes" is no change but must still be saved. Only a real change replaces the AdMob ads already
// asked for.
void AdsManager::SetPersonalizedAds(bool consent) {
    const bool changed = consent != showPersonalizedAds;
    showPersonalizedAds = consent;
    Secure::SecurePlayerPrefs::SetInt(PERSONALIZED_ADS_KEY, consent ? 1 : -1, true);
    // The answer reaches every network now, not at the next start.
    if (unityAds_ && unityAds_->IsSupported()) TellUnityAdsConsent();
    if (appLovin_) appLovin_->SetHasUserConsent(consent ? "true" : "false");
    if (!changed || !admob_) return;
    // AdMob hears the answer only with a request: what it holds was asked for under the old one.
    NewAdmobInterstitial();
    if (admobRewardBasedVideo) admobRewardBasedVideo->LoadAd(ConsentRequest(), admobRewardedVideoID);
    for (auto& view : bannerView)
        if (view) view->LoadAd(ConsentRequest());
}

void AdsManager::ShowAds(Location location) {
    // Counted before the location test, so the figure includes calls for locations the
    // configuration leaves out.
    ++requestsAt[static_cast<std::size_t>(location)];
    if (!AdKeysController::IsLocationEnabled(location)) return;
    switch (location) {
        case Location::PlayNext:
            // At most once per run, whether or not a network had an ad ready; one held back by
            // the pacing has not used the run's turn.
            if (isPlayNextAdShown || Paced(location)) return;
            ShowInterstitial();
            isPlayNextAdShown = true;
            return;
        case Location::LevelFailed:
        case Location::LevelClear:
            // The draw comes first and always: pacing never moves the game's stream.
            if (engine::Random::Range(0, 5) <= 2 && !Paced(location)) ShowInterstitial();
            return;
        case Location::Back:
        case Location::Paused:
        case Location::MainMenu:
            if (!Paced(location)) ShowInterstitial();
            return;
    }
}

// Reopens the turn that ShowInterstitial uses up. The time of the last ad is kept, so the gap
// still applies across the start of a mission.
void AdsManager::MissionStarted() { interstitialThisMission_ = false; }

// The time passed on is null until a first ad has been on screen, 0 while one is showing, and
// otherwise the seconds since. An ad last seen at 100 s and a call at 130 s give 30, so a gap of
// 90 holds the new one back.
bool AdsManager::Paced(Location location) {
    std::optional<double> since;
    if (IsShowingAd()) since = 0.0;
    else if (lastAdOnScreen_) since = engine::Time::realtimeSinceStartup() - *lastAdOnScreen_;
    const auto reason = pacing.HoldBack(location, since, interstitialThisMission_);
    if (!reason) return false;
    // The location's value is the index, and pacedAt has six places, so a new location needs a
    // larger array.
    ++counters.pacedAt[static_cast<std::size_t>(location)];
    ++counters.interstitialsPaced;
    // No network was asked: its member is empty, there for readers that look for it in every ad line.
    engine::Trace::Emit("ad", {{"network", ""},
                               {"format", platform::ads::INTERSTITIAL},
                               {"action", "paced"},
                               {"location", std::string(LocationName(location))},
                               {"detail", *reason}});
    return true;
}

// The configured list sets the order, not the table. With "AppLovin,Admob" and AppLovin not ready,
// AppLovin is passed over without a count and AdMob is tried; if its show fails, its failed count
// goes up and the result is nullopt. Names that match no source are skipped, and the first ad on
// screen ends the walk.
std::optional<AdsProvider> AdsManager::Walk(const std::vector<AdSource>& sources, const std::string& order,
                                            std::array<int, 3>& shownCounts, std::array<int, 3>& failedCounts,
                                            bool rewarded) {
    for (const std::string& entry : SplitAtCommas(order)) {
        const auto source = std::find_if(sources.begin(), sources.end(), [&](const AdSource& s) { return s.name == entry; });
        if (source == sources.end() || !source->ready()) continue;
        // Used as the index into the count arrays, which AdCounters orders as AdMob, AppLovin,
        // UnityAds; the network constants must keep that order.
        const auto network = static_cast<std::size_t>(source->network);
        // Only an ad that reached the screen counts; a failed one is spent, and the next network may have one.
        if (!source->show()) {
            ++failedCounts[network];
            continue;
        }
        ++shownCounts[network];
        Report(source->provider, rewarded);
        return source->provider;
    }
    return std::nullopt;
}

// The names must equal the entries of the preference lists letter for letter, because Walk
// compares them exactly. The order of the rows does not decide which network is tried first.
void AdsManager::BuildSources() {
    using platform::ads::UnityAds;
    // Each show answers whether the ad is on screen: the network covers the screen exactly then.
    interstitialSources_ = {
        {"Admob", AdsProvider::Admob, ADMOB, [this] { return interstitial && interstitial->IsLoaded(); },
         [this] {
             // Walk calls a show only straight after its ready test said yes, which is why the
             // pointer is used here without a null test.
             interstitial->Show();
             // Spent once it was shown or failed to show; the refill after the walk makes a new one.
             if (!interstitial->IsLoaded()) interstitial.reset();
             return admob_->IsShowingAd();
         }},
        {"AppLovin", AdsProvider::AppLovin, APPLOVIN, [this] { return appLovin_->HasPreloadedInterstitial(); },
         [this] {
             appLovin_->ShowInterstitial();
             return appLovin_->IsShowingAd();
         }},
        {"UnityAds", AdsProvider::UnityAds, UNITY, [this] { return unityAds_->IsReady(); },
         [this] {
             unityAds_->Show();
             return unityAds_->IsShowingAd();
         }},
    };
    engine::Ref<AdsManager> self(this);
    rewardedSources_ = {
        {"UnityAds", AdsProvider::UnityAds, UNITY, [this] { return unityAds_->IsReady(UnityAds::REWARDED_PLACEMENT); },
         [this, self] {
             // The network may call back after the manager is gone, so this callback holds the
             // handle and tests it. The surrounding lambdas are stored in the manager itself and
             // can capture this.
             unityAds_->Show(UnityAds::REWARDED_PLACEMENT, [self](platform::ads::ShowResult result) {
                 if (self) self->OnUnityRewardedVideoShown(result);
             });
             return unityAds_->IsShowingAd();
         }},
        {"AppLovin", AdsProvider::AppLovin, APPLOVIN, [this] { return appLovin_->IsIncentInterstitialReady(); },
         [this] {
             appLovin_->ShowRewardedInterstitial();
             return appLovin_->IsShowingAd();
         }},
        {"Admob", AdsProvider::Admob, ADMOB, [this] { return admobRewardBasedVideo && admobRewardBasedVideo->IsLoaded(); },
         [this] {
             admobRewardBasedVideo->Show();
             return admob_->IsShowingAd();
         }},
    };
}

void AdsManager::ShowInterstitial() {
    // One full-screen ad at a time: a second one would start under (or over) the first.
    if (IsShowingAd()) return;
    ++counters.interstitialRequests;
    // Only an ad that reached the screen uses up the mission's turn and starts the gap; a walk
    // that showed nothing leaves both as they were.
    if (Walk(interstitialSources_, AdKeysController::InterstitialPreferences, counters.interstitialsShown, counters.interstitialsFailed, false)) {
        interstitialThisMission_ = true;
        lastAdOnScreen_ = engine::Time::realtimeSinceStartup();
    }
    // Runs even when nothing was shown, so a walk that found no ad ready still asks for one for
    // the next time.
    CacheInterstitial();
}

// AppLovin is handled first because a loaded AdMob ad ends the method early.
void AdsManager::CacheInterstitial() {
    if (appLovin_ && !appLovin_->HasPreloadedInterstitial()) appLovin_->PreloadInterstitial();
    if (interstitial && interstitial->IsLoaded()) return;
    if (!admob_) return;
    NewAdmobInterstitial();
}

void AdsManager::NewAdmobInterstitial() {
    // Replaces any one still loading; its answer, when it comes, is for an ad nobody holds.
    interstitial = admob_->CreateInterstitial(admobInterstitialID);
    const engine::Ref<AdsManager> self(this);
    // Weak, so that the handlers stored in the ad do not keep the ad itself alive. The test runs
    // on the main thread against the ad held by then: if ad A was replaced by B while still
    // loading, a late failure of A does not plan a reload on B's behalf.
    std::weak_ptr<platform::ads::InterstitialAd> which = interstitial;
    auto current = [which](AdsManager& ads) { return ads.interstitial && ads.interstitial == which.lock(); };
    interstitial->OnAdLoaded.Add([self, current] {
        OnMainThread(self, [current](AdsManager& ads) {
            if (current(ads)) ads.Loaded(ads.retries_[ADMOB_INTERSTITIAL]);
        });
    });
    interstitial->OnAdFailedToLoad.Add([self, current] {
        OnMainThread(self, [current](AdsManager& ads) {
            if (current(ads)) ads.FailedLoad(ads.retries_[ADMOB_INTERSTITIAL]);
        });
    });
    // Asked for only after both handlers are attached, so that even an immediate answer is heard.
    interstitial->LoadAd(ConsentRequest());
}

// True means that a video reached the screen, not that a reward was earned; that comes later
// through PayReward.
bool AdsManager::ShowRewardedVideo() {
    if (IsShowingAd()) return false;
    // Refused, not queued: a video shown later, unasked, would surprise the player, and the caller
    // already handles "no video now". The earlier video's end is at most a few frames away.
    if (IsRewardPending()) {
        ++counters.rewardedRefusedPending;
        engine::Debug::LogWarning(REWARD_PENDING_LOG);
        return false;
    }
    ++counters.rewardedRequests;
    const auto provider =
        Walk(rewardedSources_, AdKeysController::RewardedVideoPreferences, counters.rewardedShown, counters.rewardedFailed, true);
    if (provider) {
        // Walk returns the provider, but the pending record needs the network's number. The
        // provider came from this same table, so the search is bound to find a row.
        const auto source = std::find_if(rewardedSources_.begin(), rewardedSources_.end(),
                                         [&](const AdSource& s) { return s.provider == *provider; });
        // Keeps the handler as it is set now, so a later change of OnRewardedVideoCompleted does
        // not redirect this video's reward. The new record also drops whatever was noted for an
        // earlier video.
        pending_ = PendingReward{static_cast<int>(source->network), OnRewardedVideoCompleted};
    }
    // Done whichever network showed the video, and also when none did, so that AppLovin can have
    // one ready for a later request.
    if (appLovin_ && !appLovin_->IsIncentInterstitialReady()) appLovin_->LoadIncentInterstitial();
    return provider.has_value();
}

// Uses the same match and ready test as Walk, so a ready network that the list leaves out does not
// count. An ad on screen or a pending reward is not considered, so ShowRewardedVideo may still
// answer false after a true here.
bool AdsManager::IsRewardedVideoAvailable() const {
    for (const std::string& entry : SplitAtCommas(AdKeysController::RewardedVideoPreferences))
        for (const AdSource& source : rewardedSources_)
            if (source.name == entry && source.ready()) return true;
    return false;
}

// Stock: a failed load is asked again after a wait that doubles up to a cap; a success resets it.

void AdsManager::Loaded(Retry& retry) {
    // The retry time is -1 when no reload is planned, which is why other code tests it against 0.
    retry.backoff.Reset();
    retry.at = -1;
}

// A failure that arrives while a reload is already planned is ignored, so it neither moves the
// time nor lengthens the next wait. For example, a failure at 50 s with a wait of 4 s plans 54,
// and the first Update at or after 54 reloads.
void AdsManager::FailedLoad(Retry& retry) {
    if (!retryFailedLoads || retry.at >= 0) return;
    retry.at = engine::Time::realtimeSinceStartup() + retry.backoff.Next();
}

// The AdMob cases do nothing when an ad is already loaded, since another path may have refilled
// the stock during the wait. The AppLovin cases ask without such a test.
void AdsManager::Reload(Stock stock) {
    switch (stock) {
        case ADMOB_INTERSTITIAL:
            if (admob_ && !(interstitial && interstitial->IsLoaded())) NewAdmobInterstitial();
            return;
        case ADMOB_REWARDED:
            if (admobRewardBasedVideo && !admobRewardBasedVideo->IsLoaded())
                admobRewardBasedVideo->LoadAd(ConsentRequest(), admobRewardedVideoID);
            return;
        case APPLOVIN_INTERSTITIAL:
            if (appLovin_) appLovin_->PreloadInterstitial();
            return;
        case APPLOVIN_REWARDED:
            if (appLovin_) appLovin_->LoadIncentInterstitial();
            return;
        case APPLOVIN_BANNER:
            if (appLovin_) appLovin_->LoadBanner();
            return;
        case STOCK_COUNT: return;
    }
}

void AdsManager::Update() {
    const double now = engine::Time::realtimeSinceStartup();
    // The pacing's gap runs from the end of the last full-screen ad, whichever kind it was.
    if (IsShowingAd()) lastAdOnScreen_ = now;
    // A network that never reports a video's end must not hold rewarded videos back for the run.
    if (IsRewardPending()) {
        // The wait counts from the first Update that finds the screen free of ads, so the length
        // of the video does not matter. A video gone at 200 s is given up at 200 plus
        // REWARD_WAIT_LIMIT; a reward that still arrives after that goes to the slot, because
        // PayReward no longer finds a matching record.
        if (IsShowingAd()) pending_.offScreenSince = -1;
        else if (pending_.offScreenSince < 0) pending_.offScreenSince = now;
        else if (now - pending_.offScreenSince >= REWARD_WAIT_LIMIT) {
            engine::Debug::LogWarning(REWARD_UNANSWERED_LOG);
            pending_ = PendingReward{};
        }
    }
    for (std::size_t i = 0; i < retries_.size(); ++i) {
        if (retries_[i].at < 0 || now < retries_[i].at) continue;
        // Cleared before the reload, because FailedLoad ignores a failure while a time is set: a
        // load that failed at once could otherwise not plan its next try.
        retries_[i].at = -1;
        Reload(static_cast<Stock>(i));
    }
    // A due retry for a slot without a view is simply dropped, as there is nothing to load.
    for (std::size_t slot = 0; slot < bannerRetries_.size() && slot < bannerView.size(); ++slot) {
        Retry& retry = bannerRetries_[slot];
        if (retry.at < 0 || now < retry.at) continue;
        retry.at = -1;
        if (bannerView[slot]) bannerView[slot]->LoadAd(ConsentRequest());
    }
}

void AdsManager::VideoWatchedCompletely(int reward) {
    engine::Debug::Log(VIDEO_FINISHED_LOG);
    if (OnRewardedVideoCompleted) OnRewardedVideoCompleted(reward);
}

// A reward reaches the game some frames after its video left the screen; by then another
// caller may have set the slot. It goes to the handler its video was asked for with, once.
// A completion with no video of that network on its way goes to the slot, as it always has.
void AdsManager::PayReward(int network, int reward) {
    // If an AppLovin video is pending and AdMob reports a reward, the slot is paid and the
    // AppLovin record stays as it was.
    if (pending_.network != network) {
        VideoWatchedCompletely(reward);
        return;
    }
    if (pending_.paid) return;
    // Marked before the handler runs, so a second completion for the same video pays nothing, even
    // one raised from inside the handler. The mark goes with the record when the video's end is
    // reported.
    pending_.paid = true;
    engine::Debug::Log(VIDEO_FINISHED_LOG);
    // A copy: the handler may set the slot anew or ask for the next video.
    auto handler = pending_.handler;
    if (handler) handler(reward);
}

// The network is compared so that a late close from one network cannot end the wait for another's
// video.
void AdsManager::EndPendingReward(int network) {
    if (pending_.network == network) pending_ = PendingReward{};
}

// Only a finished video pays. The reward must come before the record is cleared; the other way
// round, PayReward would find no matching video and pay the slot instead of the handler kept with
// the request.
void AdsManager::OnUnityRewardedVideoShown(platform::ads::ShowResult result) {
    switch (result) {
        case platform::ads::ShowResult::Failed: engine::Debug::LogError(VIDEO_FAILED_LOG); break;
        case platform::ads::ShowResult::Skipped: engine::Debug::LogWarning(VIDEO_SKIPPED_LOG); break;
        case platform::ads::ShowResult::Finished: PayReward(UNITY, VideoReward()); break;
    }
    EndPendingReward(UNITY);
}

// The first three tests look for a word anywhere in the text, while the others compare the whole
// text. The first match wins, and a text that matches none is ignored.
void AdsManager::onAppLovinEventReceived(std::string eventArgs) {
    using platform::ads::AppLovin;
    if (eventArgs.find("REWARDAPPROVEDINFO") != std::string::npos) {
        PayReward(APPLOVIN, VideoReward());
    } else if (eventArgs.find("HIDDENREWARDED") != std::string::npos) {
        // Hiding the video ends the wait whether or not a reward was approved. The approval is an
        // event of its own and has to arrive earlier to reach the handler kept with the request.
        EndPendingReward(APPLOVIN);
        if (appLovin_) appLovin_->LoadIncentInterstitial();
    } else if (eventArgs.find("HIDDENINTER") != std::string::npos) {
        if (appLovin_) appLovin_->PreloadInterstitial();
    } else if (eventArgs == AppLovin::LOADED_INTER) {
        Loaded(retries_[APPLOVIN_INTERSTITIAL]);
    } else if (eventArgs == AppLovin::LOAD_INTER_FAILED) {
        FailedLoad(retries_[APPLOVIN_INTERSTITIAL]);
    } else if (eventArgs == AppLovin::DISPLAY_FAILED_INTER) {
        if (retryFailedLoads) Reload(APPLOVIN_INTERSTITIAL);
    } else if (eventArgs == AppLovin::LOADED_REWARDED) {
        Loaded(retries_[APPLOVIN_REWARDED]);
    } else if (eventArgs == AppLovin::LOAD_REWARDED_FAILED) {
        FailedLoad(retries_[APPLOVIN_REWARDED]);
    } else if (eventArgs == AppLovin::DISPLAY_FAILED_REWARDED) {
        if (retryFailedLoads) Reload(APPLOVIN_REWARDED);
    } else if (eventArgs == AppLovin::LOADED_BANNER) {
        Loaded(retries_[APPLOVIN_BANNER]);
    } else if (eventArgs == AppLovin::LOAD_BANNER_FAILED) {
        FailedLoad(retries_[APPLOVIN_BANNER]);
    }
}

// The amount the network reports is ignored: all three networks pay the configured VideoReward.
void AdsManager::HandleRewardBasedVideoRewarded(const platform::ads::Reward&) { PayReward(ADMOB, VideoReward()); }

// A close with no reward before it ends the wait unpaid. The next video is asked for here, so that
// a later request can find one.
void AdsManager::HandleRewardBasedVideoClosed() {
    EndPendingReward(ADMOB);
    if (admobRewardBasedVideo) admobRewardBasedVideo->LoadAd(ConsentRequest(), admobRewardedVideoID);
}

void AdsManager::ShowMoreGames() {
    // Other accounts have no developer page of ours: an empty address opens nothing.
    engine::Application::OpenURL(AccountUsed() == AccountTitle::Brindlewick ? developerPageURL : std::string());
}

// Banners.

std::pair<float, float> AdsManager::AppLovinPosition(int bannerPosition) {
    // Positions count from 1 and the arrays from 0: position 4 reads index 3 and gives -20000 and
    // -50000. Position 0 and others outside the table give -10000 and -40000.
    static constexpr float X[6] = {-10000.0f, -20000.0f, -30000.0f, -20000.0f, -30000.0f, -10000.0f};
    static constexpr float Y[6] = {-50000.0f, -40000.0f, -40000.0f, -50000.0f, -50000.0f, -10000.0f};
    if (bannerPosition < 1 || bannerPosition > 6) return {-10000.0f, -40000.0f};
    return {X[bannerPosition - 1], Y[bannerPosition - 1]};
}

// A slot that has an AdMob view is answered by that view alone.
bool AdsManager::IsBannerShown(int index) const {
    if (index < 0 || index >= SlotCount()) return false;
    if (const auto& view = bannerView[static_cast<std::size_t>(index)]) return view->IsVisible();
    // AppLovin's one banner is on screen for the slot it was last placed for.
    return appLovin_ && appLovin_->IsBannerShown() && appLovinBannerSlot_ == index;
}

void AdsManager::ShowBanner(int index) {
    if (index < 0 || index >= SlotCount()) {
        engine::Debug::LogError(BANNER_SHOW_RANGE_LOG + std::to_string(index));
        return;
    }
    auto* crossPromo = CrossPromoSDK::CrossPromoManager::SharedInstance();
    if (crossPromo && crossPromo->IsMoreGamesDisplayed()) {
        // The handler is attached only when the queue is new or empty. If slots 0 and 2 are asked
        // for while the page is open, one handler serves both and the queue holds 0, 2; attaching
        // it per banner would replay the queue more than once.
        if (!pendingBanners || pendingBanners->empty()) {
            pendingBanners.emplace();
            engine::Ref<AdsManager> self(this);
            pendingHandler_ = crossPromo->OnMoreGamesPlayGameClicked.Add([self] {
                if (self) self->OnCrossPromoMoreGamesPlayClickedEvent();
            });
        }
        pendingBanners->push_back(index);
        return;
    }
    // Only the first entry counts, with no fallback to the next network: "AppLovin,Admob" uses
    // AppLovin even when it has no banner. An empty list or another name shows nothing.
    const auto entries = SplitAtCommas(AdKeysController::BannerPreferences);
    const std::string first = entries.empty() ? std::string() : entries.front();
    if (first == "Admob") ShowAdmobBanner(index);
    else if (first == "AppLovin") ShowApplovinBanner(index);
}

void AdsManager::ShowAdmobBanner(int index) {
    auto& view = bannerView[static_cast<std::size_t>(index)];
    // An existing view is just made visible again, with the size, position and ad it already has.
    // The reference is to the slot itself, so a view created further down is stored there.
    if (view) {
        view->Show();
        return;
    }
    if (!admob_ || !Config()) return;
    const Banner& slot = Config()->Banners()[static_cast<std::size_t>(index)];
    platform::ads::AdSize size = platform::ads::AdSize::SmartBanner();
    // SmartBanner is already set above, so its case changes nothing. Only Custom reads the slot's
    // own width and height.
    switch (slot.bannerSize) {
        case BannerSize::SmartBanner: break;
        case BannerSize::Banner: size = platform::ads::AdSize::Banner(); break;
        case BannerSize::MediumRectangle: size = platform::ads::AdSize::MediumRectangle(); break;
        case BannerSize::IABBanner: size = platform::ads::AdSize::IABBanner(); break;
        case BannerSize::Leaderboard: size = platform::ads::AdSize::Leaderboard(); break;
        case BannerSize::Custom: size = platform::ads::AdSize::Custom(slot.width, slot.height); break;
    }
    // The configured position is passed on by its number, so its numbering must agree with that of
    // AdPosition.
    view = admob_->CreateBannerView(admobBannerID, size, static_cast<platform::ads::AdPosition>(slot.bannerPosition));
    // Answers for a view that was destroyed or replaced since are for nobody.
    const engine::Ref<AdsManager> self(this);
    std::weak_ptr<platform::ads::BannerView> which = view;
    // Looks the retry record up again when the event is handled, and gives null unless the slot
    // still holds the view that asked. Keeping the index rather than a pointer matters because
    // Init assigns bannerRetries_ anew, which could leave a pointer dangling.
    auto retry = [which, index](AdsManager& ads) -> Retry* {
        const auto slot = static_cast<std::size_t>(index);
        if (slot >= ads.bannerView.size() || !ads.bannerView[slot] || ads.bannerView[slot] != which.lock()) return nullptr;
        return &ads.bannerRetries_[slot];
    };
    view->OnAdLoaded.Add([self, retry] {
        OnMainThread(self, [retry](AdsManager& ads) {
            if (Retry* r = retry(ads)) ads.Loaded(*r);
        });
    });
    view->OnAdFailedToLoad.Add([self, retry] {
        OnMainThread(self, [retry](AdsManager& ads) {
            if (Retry* r = retry(ads)) ads.FailedLoad(*r);
        });
    });
    view->LoadAd(ConsentRequest());
}

void AdsManager::ShowApplovinBanner(int index) {
    if (!appLovin_ || !Config()) return;
    const Banner& slot = Config()->Banners()[static_cast<std::size_t>(index)];
    const auto [x, y] = AppLovinPosition(static_cast<int>(slot.bannerPosition));
    // IsBannerShown compares against this. After slot 0 and then slot 2 were shown, the banner
    // counts as slot 2's and no longer as slot 0's.
    appLovinBannerSlot_ = index;
    appLovin_->ShowAd(x, y);
}

void AdsManager::HideBanner(int index) {
    if (index < 0 || index >= SlotCount()) {
        engine::Debug::LogError(BANNER_HIDE_RANGE_LOG + std::to_string(index));
        return;
    }
    // A hidden view stays in its slot, so the next ShowBanner shows it again without a new
    // request.
    if (auto& view = bannerView[static_cast<std::size_t>(index)]) view->Hide();
    else if (appLovin_) appLovin_->HideAd();
}

void AdsManager::DestoryBanner(int index) {
    if (index < 0 || index >= SlotCount()) {
        engine::Debug::LogError(BANNER_DESTROY_RANGE_LOG + std::to_string(index));
        return;
    }
    // A planned reload belonged to the view being destroyed; left in place, it would fire on a new
    // view created in the same slot.
    bannerRetries_[static_cast<std::size_t>(index)].at = -1;
    if (auto& view = bannerView[static_cast<std::size_t>(index)]) {
        view->Hide();
        view->Destroy();
        // The empty slot makes the next ShowBanner create a new view, and late events of the old
        // one no longer find a match.
        view.reset();
    } else if (appLovin_) {
        appLovin_->HideAd();
    }
}

void AdsManager::HideAllBanners() {
    for (auto& view : bannerView)
        if (view) view->Hide();
    if (appLovin_) appLovin_->HideAd();
}

// Only the views go; the slots themselves stay, so indexes remain valid and ShowBanner can fill
// them again.
void AdsManager::DestroyAllBanners() {
    for (auto& view : bannerView) {
        if (!view) continue;
        view->Hide();
        view->Destroy();
        view.reset();
    }
    if (appLovin_) appLovin_->HideAd();
}

void AdsManager::OnCrossPromoMoreGamesPlayClickedEvent() {
    if (auto* crossPromo = CrossPromoSDK::CrossPromoManager::SharedInstance())
        crossPromo->OnMoreGamesPlayGameClicked.Remove(pendingHandler_);
    if (!pendingBanners) return;
    // The queue is moved out and emptied before a banner is shown. If the page still counts as
    // open, ShowBanner queues the index again, which would otherwise change the list during the
    // loop; finding the queue empty, it also attaches a new handler in place of the one removed
    // above.
    const std::vector<int> queued = std::move(*pendingBanners);
    pendingBanners->clear();
    for (int index : queued) ShowBanner(index);
}

}  // namespace AdsSDK
