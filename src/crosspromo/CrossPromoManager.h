// The cross-promotion manager: obtains the catalogue of the maker's other
// games at start-up, decides which game each view shows, prepares the More
// Games list and the exit dialog's promotions. Kept for the whole run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "crosspromo/CrossPromoModel.h"
#include "crosspromo/PromotionHost.h"
#include "engine/Behaviour.h"
#include "engine/image/Texture2D.h"

namespace CrossPromoSDK {

class CrossPromoBannerAdView;
class CrossPromoIconAdView;
class CrossPromoExitAdView;
class CrossPromoListView;
class CrossPromoInterstitialAdView;

class CrossPromoManager final : public PromotionHost {
public:
    static CrossPromoManager* SharedInstance();

    /// Single slot, overwritten by whoever waits for the catalogue's answer; fired once per Init.
    std::function<void()> OnCrossPromosReceived;
    /// Fired when the player leaves the More Games list by its play button, after the list has
    /// stopped counting as displayed.
    engine::Event<> OnMoreGamesPlayGameClicked;
    /// Fired when the More Games list has been shown completely.
    engine::Event<> OnMoreGamesDisplayed;

    /// The remote switch (from the ad configuration, which lives above this library): whether
    /// promotions are shown. Unset reads as off.
    std::function<bool()> remoteSwitch;
    /// Reports a promotion click to analytics (type, location); set by whoever owns analytics.
    std::function<void(const std::optional<std::string>&, const std::optional<std::string>&)> reportClick;

    /// The promotion list of this run, catalogue order, one record per ID; unset until the catalogue answered.
    std::optional<std::vector<CrossPromoModel>> crossPromoAds;
    bool isCrossPromoInterCached = false;
    bool isCrossPromoListCached = false;
    /// The More Games list is on screen.
    bool isCrossPromoListDisplayed = false;
    /// Why this run got no catalogue ("the genre query failed: ..."); empty when it got one.
    std::string catalogueProblem;
    /// The pictures this run put into views, by where they came from (LazyImageLoader counts them).
    int picturesDownloaded = 0;
    int picturesFromCache = 0;

    void Awake() override;

    /// Obtains the catalogue; OnCrossPromosReceived runs exactly once per call: inside this call
    /// when cross-promotion is off or nothing can be fetched, otherwise when the catalogue answered.
    void Init();
    bool isCrossPromoEnabled() const override { return remoteSwitch && remoteSwitch(); }

    bool LoadBannerAd(engine::GameObject* viewGO) override;
    bool UnloadBannerAd(engine::GameObject* viewGO) override;
    bool LoadIconAd(engine::GameObject* viewGO) override;
    bool UnloadIconAd(engine::GameObject* viewGO);
    void ReportClick(const std::optional<std::string>& type, const std::optional<std::string>& location) override;
    void CountPicture(bool fromCache) override;
    /// Fills the exit dialog's slots afresh; slots without a promotion are deactivated.
    void CacheExitCrossPromos(std::span<const engine::Ref<engine::GameObject>> adViewObjects);
    /// Prepares the More Games list once per run.
    void CacheListView();
    /// Puts the More Games list on screen if all its rows are cached; false otherwise.
    bool ShowMoreGamesIfLoaded();
    bool IsMoreGamesDisplayed() const { return isCrossPromoListDisplayed; }
    /// No interstitial is ever prepared in this game, so this answers false.
    bool ShowInterstitial();
    bool IsDeviceOrientationLandscape() const { return true; }

    std::optional<CrossPromoModel> GetBannerCrossPromo();
    std::optional<CrossPromoModel> GetIconCrossPromo();
    std::optional<std::vector<CrossPromoModel>> GetExitCrossPromos(int count);
    std::optional<std::vector<CrossPromoModel>> GetListCrossPromos();
    std::optional<CrossPromoModel> GetInterstitialCrossPromo() { return std::nullopt; }

    /// The prepared More Games list, or nullptr.
    CrossPromoListView* ListView() const;
    /// IDs of the promotions the registered banner views show.
    std::vector<std::int64_t> BannerIDs() const;
    std::vector<std::int64_t> ExitAdIDs() const;

    void OnDataLoadedSuccessEventHandler(const std::vector<CrossPromoModel>& list);
    void OnDataLoadedFailedEventHandler();
    void OnAllGenresLoadedHandler();

private:
    template <class View>
    struct Registration {
        engine::Ref<View> view;
        std::vector<engine::EventHandle> handles;
    };

    void Answer();
    /// Forgets registrations of views destroyed with their scene (their own leave-taking cannot
    /// reach the manager once they are gone).
    void ForgetDestroyedViews();
    bool IsOwnGame(const CrossPromoModel& model) const;
    /// Walks crossPromoAds once from a random start; stops after `limit` entries that qualify.
    template <class Qualifies>
    std::optional<std::vector<CrossPromoModel>> Walk(std::size_t limit, Qualifies qualifies);

    void OnCrossPromoBannerShownEvent(const CrossPromoModel& model);
    void OnCrossPromoBannerClickedEvent(const CrossPromoModel& model);
    void OnCrossPromoExitAdShownEvent(const CrossPromoModel& model);
    void OnCrossPromoListCachedHandler();
    void OnCrossPromoListShownHandler();
    void OnPlayGameClicked();

    std::map<std::int64_t, Registration<CrossPromoBannerAdView>> crossPromoBanners;
    std::map<std::int64_t, Registration<CrossPromoIconAdView>> crossPromoIcons;
    std::map<std::int64_t, Registration<CrossPromoExitAdView>> crossPromoExitAds;
    engine::Ref<CrossPromoListView> crossPromoListView;
    engine::Ref<CrossPromoInterstitialAdView> crossPromoInter;
    engine::EventHandle successHandle_ = 0, failedHandle_ = 0, allGenresHandle_ = 0;
    engine::EventHandle listCachedHandle_ = 0, listShownHandle_ = 0, rowShownHandle_ = 0, rowClickedHandle_ = 0,
                        playHandle_ = 0;
};

}  // namespace CrossPromoSDK
