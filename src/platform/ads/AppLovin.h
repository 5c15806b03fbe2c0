// Stand-in for the AppLovin SDK: an interstitial, an incentivised (rewarded)
// interstitial and one banner. It reports every event by calling
// "onAppLovinEventReceived" with the event text on the listener object.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ads/SimulatedNetwork.h"

namespace platform::ads {

/// Main thread only. Events leave on AppLovin's thread, which posts the call on the
/// listener object to the main thread (it touches scene objects): the listener hears
/// each event in step 2 of the frame after the one in which it happened, in order.
class AppLovin : public SimulatedNetwork {
public:
    static constexpr const char* EVENT_METHOD = "onAppLovinEventReceived";
    // Event texts.
    static constexpr const char* LOADED_INTER = "LOADEDINTER";
    static constexpr const char* LOAD_INTER_FAILED = "LOADINTERFAILED";
    static constexpr const char* DISPLAYED_INTER = "DISPLAYEDINTER";
    static constexpr const char* DISPLAY_FAILED_INTER = "DISPLAYFAILEDINTER";
    static constexpr const char* HIDDEN_INTER = "HIDDENINTER";
    static constexpr const char* LOADED_REWARDED = "LOADEDREWARDED";
    static constexpr const char* LOAD_REWARDED_FAILED = "LOADREWARDEDFAILED";
    static constexpr const char* DISPLAYED_REWARDED = "DISPLAYEDREWARDED";
    static constexpr const char* DISPLAY_FAILED_REWARDED = "DISPLAYFAILEDREWARDED";
    /// Followed by "|<amount>|<currency>".
    static constexpr const char* REWARD_APPROVED_INFO = "REWARDAPPROVEDINFO";
    static constexpr const char* USER_CLOSED_EARLY = "USERCLOSEDEARLY";
    static constexpr const char* HIDDEN_REWARDED = "HIDDENREWARDED";
    static constexpr const char* LOADED_BANNER = "LOADEDBANNER";
    static constexpr const char* LOAD_BANNER_FAILED = "LOADBANNERFAILED";
    static constexpr const char* REWARD_CURRENCY = "coins";
    // Banner position codes.
    static constexpr float CENTER = -10000.0f;
    static constexpr float LEFT = -20000.0f;
    static constexpr float RIGHT = -30000.0f;
    static constexpr float TOP = -40000.0f;
    static constexpr float BOTTOM = -50000.0f;

    explicit AppLovin(const AdNetworkSimulation& simulation = {});

    /// The name of the scene object that hears the events.
    void SetUnityAdListener(const std::string& objectName) { listener_ = objectName; }
    const std::string& listener() const { return listener_; }
    void SetSdkKey(const std::string& sdkKey) { sdkKey_ = sdkKey; }
    /// Needs the SDK key: without one an error is logged and nothing loads.
    void InitializeSdk();
    bool isInitialized() const { return initialized_; }
    /// "true" or "false" (a trace line); any other text is logged as an error and changes nothing.
    void SetHasUserConsent(std::string_view consent);
    std::optional<bool> userConsent() const { return consent_; }

    /// Starts loading an interstitial unless one is loaded or loading.
    void PreloadInterstitial();
    bool HasPreloadedInterstitial() const { return interstitial_.ready; }
    void ShowInterstitial();

    /// Starts loading a rewarded interstitial unless one is loaded or loading.
    void LoadIncentInterstitial();
    bool IsIncentInterstitialReady() const { return rewarded_.ready; }
    void ShowRewardedInterstitial();

    /// Puts the one banner at the position codes (x then y), moving it when shown already.
    /// It reaches the screen once it has loaded (LoadBanner, started here when needed).
    void ShowAd(float x, float y);
    void HideAd();
    /// Starts loading the banner unless it is loaded or loading; the answer is reported.
    void LoadBanner();
    /// True while the banner is on screen: asked for, not hidden, and loaded.
    bool IsBannerShown() const { return bannerWanted_ && bannerLoaded_; }
    float bannerX() const { return bannerX_; }
    float bannerY() const { return bannerY_; }
    std::vector<BannerOnScreen> VisibleBanners() const override;

private:
    struct Slot {
        bool ready = false;
        bool loading = false;
    };

    void Load(Slot& slot, const char* format, const char* loaded, const char* failed);
    /// Traces the event and sends it to the listener through AppLovin's thread.
    void Report(const char* format, const std::string& event);

    std::string listener_;
    std::string sdkKey_;
    bool initialized_ = false;
    std::optional<bool> consent_;
    Slot interstitial_;
    Slot rewarded_;
    bool bannerWanted_ = false;
    bool bannerLoaded_ = false;
    bool bannerLoading_ = false;
    float bannerX_ = CENTER;
    float bannerY_ = TOP;
};

}  // namespace platform::ads
