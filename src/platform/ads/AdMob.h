// Stand-in for the AdMob SDK: initialise, interstitials, the one rewarded
// video object and banner views, each loaded with a request. Its rewarded
// video events arrive on AdMob's own thread.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "platform/ads/SimulatedNetwork.h"

namespace platform::ads {

class AdMob;

/// What an ad is asked for with: optional extras as key and value (for example "npa" = "1").
class AdRequest {
public:
    /// Adds the extra, or replaces the value of one with the same key.
    AdRequest& AddExtra(std::string key, std::string value);
    const std::vector<std::pair<std::string, std::string>>& extras() const { return extras_; }
    /// "key=value" pairs joined by spaces, as the trace shows them.
    std::string Describe() const;

private:
    std::vector<std::pair<std::string, std::string>> extras_;
};

/// The reward a rewarded video reports.
struct Reward {
    std::string type;
    double amount = 0;
};

/// A banner size: AdMob's standard ones by name, or a custom width by height in density pixels.
struct AdSize {
    std::string name;
    /// -1: the full width of the screen (the smart banner).
    int width = -1;
    /// 0: a height that fits the screen (the smart banner).
    int height = 0;

    static AdSize SmartBanner() { return {"SmartBanner", -1, 0}; }
    static AdSize Banner() { return {"Banner", 320, 50}; }
    static AdSize MediumRectangle() { return {"MediumRectangle", 300, 250}; }
    static AdSize IABBanner() { return {"IABBanner", 468, 60}; }
    static AdSize Leaderboard() { return {"Leaderboard", 728, 90}; }
    /// A size of our own; a width or height below 1 is logged as an error and gives the smart banner.
    static AdSize Custom(int width, int height);
};

/// Where AdMob places a banner, in AdMob's numbering.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

/// One interstitial, for one ad unit; loaded at most once at a time, shown once.
/// Its events are raised on AdMob's thread (see RewardBasedVideoAd); attach before LoadAd.
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    engine::Event<> OnAdLoaded;
    engine::Event<> OnAdFailedToLoad;
    /// The loaded ad could not reach the screen; it is spent.
    engine::Event<> OnAdFailedToShow;
    engine::Event<> OnAdClosed;

    /// Asks for an ad; a later load replaces an answer still to come.
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded_; }
    /// Covers the screen with the loaded ad; does nothing when none is loaded or another
    /// ad of AdMob's is on screen (the ad then stays loaded).
    void Show();
    const std::string& adUnitId() const { return adUnitId_; }

private:
    friend class AdMob;
    InterstitialAd(AdMob& network, std::string adUnitId) : network_(network), adUnitId_(std::move(adUnitId)) {}

    AdMob& network_;
    std::string adUnitId_;
    std::uint64_t loadGeneration_ = 0;
    bool loaded_ = false;
    bool shown_ = false;
};

/// AdMob's single rewarded-video object.
/// Warning: its events are raised on AdMob's thread; a handler must hand its work
/// to the main thread (engine::MainThread::Post) and must not call AdMob itself.
class RewardBasedVideoAd {
public:
    engine::Event<> OnAdLoaded;
    engine::Event<> OnAdFailedToLoad;
    /// The loaded video could not reach the screen; it is spent.
    engine::Event<> OnAdFailedToShow;
    /// The player has earned the reward (raised before OnAdClosed).
    engine::Event<const Reward&> OnAdRewarded;
    /// The video left the screen, watched or not.
    engine::Event<> OnAdClosed;

    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    bool IsLoaded() const { return loaded_; }
    /// Covers the screen with the loaded video; does nothing when none is loaded.
    void Show();

private:
    friend class AdMob;
    explicit RewardBasedVideoAd(AdMob& network) : network_(network) {}

    AdMob& network_;
    std::uint64_t loadGeneration_ = 0;
    bool loaded_ = false;
};

/// A banner view: created for a unit, size and position; appears by itself once loaded.
/// Its events are raised on AdMob's thread, as the rewarded video's are.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    engine::Event<> OnAdLoaded;
    engine::Event<> OnAdFailedToLoad;

    void LoadAd(const AdRequest& request);
    /// Shows the view again after Hide (once it has loaded).
    void Show();
    void Hide();
    /// Takes the view off the screen for good; later calls do nothing.
    void Destroy();
    /// True while the view is loaded, not hidden and not destroyed.
    bool IsVisible() const { return loaded_ && !hidden_ && !destroyed_; }
    bool IsDestroyed() const { return destroyed_; }
    const AdSize& size() const { return size_; }
    AdPosition position() const { return position_; }

private:
    friend class AdMob;
    BannerView(AdMob& network, std::string adUnitId, AdSize size, AdPosition position)
        : network_(network), adUnitId_(std::move(adUnitId)), size_(std::move(size)), position_(position) {}

    AdMob& network_;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    std::uint64_t loadGeneration_ = 0;
    bool loaded_ = false;
    bool hidden_ = false;
    bool destroyed_ = false;
};

/// The AdMob SDK. Main thread only; the ads it creates must not outlive it.
/// Ads load only after Initialize; a load asked for before it comes back empty.
class AdMob : public SimulatedNetwork {
public:
    explicit AdMob(const AdNetworkSimulation& simulation = {});
    ~AdMob() override;

    void Initialize(const std::string& appId);
    bool initialized() const { return !appId_.empty(); }
    const std::string& appId() const { return appId_; }

    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId);
    /// The one rewarded-video object (the same every call).
    RewardBasedVideoAd& RewardBasedVideo() { return *rewarded_; }
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, const AdSize& size, AdPosition position);

    /// Reward type the video reports.
    static constexpr const char* REWARD_TYPE = "coins";

    std::vector<BannerOnScreen> VisibleBanners() const override;

private:
    friend class InterstitialAd;
    friend class RewardBasedVideoAd;
    friend class BannerView;

    std::string appId_;
    std::unique_ptr<RewardBasedVideoAd> rewarded_;
    std::vector<std::weak_ptr<BannerView>> banners_;
};

/// The name the trace gives a position ("Top", "BottomLeft", ...).
std::string_view AdPositionName(AdPosition position);

}  // namespace platform::ads
