// The ads manager: reads the ad configuration, starts the three ad networks
// with the player's consent, decides at each ad point whether an interstitial
// is shown, walks the configured network orders, shows rewarded videos and
// reports their completion, and serves the banner slots. Kept for the run.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdCounters.h"
#include "data/AccountTitle.h"
#include "ads/AdPacing.h"
#include "analytics/AdsProvider.h"
#include "ads/Location.h"
#include "engine/Behaviour.h"
#include "engine/core/Backoff.h"
#include "engine/core/Messages.h"
#include "platform/ads/AdMob.h"
#include "platform/ads/AdSimulation.h"
#include "platform/ads/AppLovin.h"
#include "platform/ads/UnityAds.h"

namespace AdsSDK {

class AdsManager : public engine::Behaviour {
public:
    static AdsManager* SharedInstance();

    /// Reads the ad configuration and starts the networks; returns at once,
    /// their answers arrive later.
    void Init();
    /// Copies the ids of the ad configuration; test mode swaps in the sample units.
    void InitializeIDs();
    bool IsTestEnabled() const;
    data::AccountTitle AccountUsed() const;
    /// The player's answer: kept for the next requests and stored (1 agreed, -1 declined).
    void SetPersonalizedAds(bool consent);
    /// The stored answer to the consent question: 1 yes, -1 no, `absent` when never asked. A stored
    /// value that cannot be read counts as never asked (0): the question comes again and no
    /// personalised ad is requested meanwhile. `report` logs that once, where the start reads it.
    static int StoredConsent(int absent, bool report = false);
    /// Whether a consent is stored that cannot be read: the question is asked again on this start.
    static bool StoredConsentUnreadable();

    /// An interstitial at that screen, if the configuration lists it, its rule lets it through and
    /// the pacing does not hold it back.
    void ShowAds(Location location);
    /// A mission has started: the pacing's one interstitial per mission is free again.
    void MissionStarted();
    /// Walks the configured interstitial order for a network with an ad ready; then refills.
    /// Does nothing while another ad is on screen.
    void ShowInterstitial();
    void CacheInterstitial();
    /// True when a network is showing a video; its reward then goes to the OnRewardedVideoCompleted
    /// set when it was asked for, whatever is set after. False, with nothing shown, while another ad
    /// is on screen or an earlier video's reward is still on its way.
    bool ShowRewardedVideo();
    /// True from a shown rewarded video until its network has said how it ended.
    bool IsRewardPending() const { return pending_.network >= 0; }
    /// Whether a network of the rewarded order has a video ready.
    bool IsRewardedVideoAvailable() const;
    void VideoWatchedCompletely(int reward);
    /// Opens the maker's developer page in the store (Brindlewick builds only).
    void ShowMoreGames();

    // Completion handlers of the three networks (main thread).
    void OnUnityRewardedVideoShown(platform::ads::ShowResult result);
    void onAppLovinEventReceived(std::string eventArgs);
    void HandleRewardBasedVideoRewarded(const platform::ads::Reward& reward);
    void HandleRewardBasedVideoClosed();

    // Banner slots, by index into the configured banner list.
    void ShowBanner(int index);
    void HideBanner(int index);
    void DestoryBanner(int index);
    void HideAllBanners();
    void DestroyAllBanners();
    void ShowAdmobBanner(int index);
    void ShowApplovinBanner(int index);
    void OnCrossPromoMoreGamesPlayClickedEvent();
    /// Whether the slot's banner is on screen now (loaded, shown and not hidden since).
    bool IsBannerShown(int index) const;
    /// AppLovin's codes for a banner position (x, y).
    static std::pair<float, float> AppLovinPosition(int bannerPosition);

    void Awake() override;
    /// Asks again for the stock whose retry wait is over.
    void Update() override;
    const engine::MessageTable* Messages() const override;

    /// Single slot: set (replaced) by each caller before it asks for a video; never cleared here.
    std::function<void(int)> OnRewardedVideoCompleted;

    std::string admobAppID;
    std::string admobBannerID;
    std::string admobInterstitialID;
    std::string admobRewardedVideoID;
    std::string unityAdsID;
    std::string appLovinAppID;
    /// The maker's developer page in the store, a setting of the build.
    std::string developerPageURL;
    bool isPlayNextAdShown = false;
    bool showPersonalizedAds = true;
    std::shared_ptr<platform::ads::InterstitialAd> interstitial;
    platform::ads::RewardBasedVideoAd* admobRewardBasedVideo = nullptr;
    std::vector<std::shared_ptr<platform::ads::BannerView>> bannerView;
    std::optional<std::vector<int>> pendingBanners;
    /// How the stand-in networks behave in this run; read from the game data before Init.
    platform::ads::AdSimulationSettings simulation;
    /// How often interstitials may come; read from the game data before Init.
    AdPacing pacing;

    // What the run asked for and got, for summaries and tests.
    /// ShowAds calls per location, whatever the location's rule then decided.
    std::array<int, 6> requestsAt{};
    /// The walks the rules let through and what each network put on screen or failed to.
    AdCounters counters;
    /// Off: a failed load or show is left for the next ad point to ask again (the stock
    /// as it was before the retries; a bench compares the two).
    bool retryFailedLoads = true;

    platform::ads::AdMob* admob() const { return admob_.get(); }
    platform::ads::AppLovin* appLovin() const { return appLovin_.get(); }
    platform::ads::UnityAds* unityAds() const { return unityAds_.get(); }
    /// True while an ad of any network covers the screen.
    bool IsShowingAd() const;

    static constexpr const char* TEST_BANNER_UNIT = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* TEST_INTERSTITIAL_UNIT = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* TEST_REWARDED_UNIT = "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* PERSONALIZED_ADS_KEY = "personalized_ads";
    static constexpr const char* CONSENT_UNREADABLE_LOG = "Stored ad consent cannot be read; asking again: ";
    static constexpr const char* VIDEO_FINISHED_LOG = "Rewarded Video Finished!!!";
    static constexpr const char* VIDEO_FAILED_LOG = "Video failed to show.";
    static constexpr const char* VIDEO_SKIPPED_LOG = "Video was skipped.";
    static constexpr const char* REWARD_PENDING_LOG = "A rewarded video's outcome is still on its way; not showing another";
    static constexpr const char* REWARD_UNANSWERED_LOG = "A rewarded video's network never said how it ended; its reward is given up";
    /// Unscaled seconds a shown video's network has, after the video left the screen, to report how it ended.
    static constexpr double REWARD_WAIT_LIMIT = 60.0;
    static constexpr const char* BANNER_SHOW_RANGE_LOG = "Rezavaz Orod: Banner Index is out of Range, not showing ads. Index = ";
    static constexpr const char* BANNER_HIDE_RANGE_LOG = "Banner Index is out of Range, not hiding ads. Index = ";
    static constexpr const char* BANNER_DESTROY_RANGE_LOG = "Banner Index is out of Range, not destroying ads. Index = ";

private:
    enum Network { ADMOB = 0, APPLOVIN = 1, UNITY = 2 };
    /// One network in a format's walk: its name in the provider lists, the provider
    /// analytics hears of, whether it has an ad ready, and showing that ad.
    struct AdSource {
        std::string_view name;
        AdsProvider provider;
        Network network;
        std::function<bool()> ready;
        /// Asks the network to show; true when the ad is on screen.
        std::function<bool()> show;
    };

    /// The first network of `order` with an ad ready that puts it on screen is counted and reported.
    std::optional<AdsProvider> Walk(const std::vector<AdSource>& sources, const std::string& order,
                                    std::array<int, 3>& shownCounts, std::array<int, 3>& failedCounts, bool rewarded);
    void BuildSources();

    /// What the manager keeps loaded, each with its own retry; banner slots have theirs.
    enum Stock { ADMOB_INTERSTITIAL, ADMOB_REWARDED, APPLOVIN_INTERSTITIAL, APPLOVIN_REWARDED, APPLOVIN_BANNER, STOCK_COUNT };
    struct Retry {
        engine::Backoff backoff{2.0, 64.0};
        /// Unscaled time of the next attempt; -1: none waiting.
        double at = -1;
    };
    void Loaded(Retry& retry);
    void FailedLoad(Retry& retry);
    void Reload(Stock stock);
    void NewAdmobInterstitial();
    void TellUnityAdsConsent();
    template <class F>
    static void OnMainThread(engine::Ref<AdsManager> self, F action);
    platform::ads::AdRequest ConsentRequest() const;
    int VideoReward() const;
    int SlotCount() const;

    std::unique_ptr<platform::ads::AdMob> admob_;
    std::unique_ptr<platform::ads::AppLovin> appLovin_;
    std::unique_ptr<platform::ads::UnityAds> unityAds_;
    std::vector<AdSource> interstitialSources_;
    std::vector<AdSource> rewardedSources_;
    std::array<Retry, STOCK_COUNT> retries_{};
    std::vector<Retry> bannerRetries_;
    /// The slot AppLovin's one banner was last placed for.
    int appLovinBannerSlot_ = -1;
    engine::EventHandle pendingHandler_{};

    /// The rewarded video on its way: the handler it was asked for with, paid at most once, until its
    /// network reports the end (closed, skipped, failed).
    struct PendingReward {
        int network = -1;
        std::function<void(int)> handler;
        bool paid = false;
        /// Unscaled time the video left the screen; -1 while it is up.
        double offScreenSince = -1;
    };
    void PayReward(int network, int reward);
    void EndPendingReward(int network);
    PendingReward pending_;

    /// True (traced and counted) when the pacing holds an interstitial at `location` back.
    bool Paced(Location location);
    /// Unscaled time a full-screen ad was last seen on screen; none yet at first.
    std::optional<double> lastAdOnScreen_;
    bool interstitialThisMission_ = false;
};

}  // namespace AdsSDK
