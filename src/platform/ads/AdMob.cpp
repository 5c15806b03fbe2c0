/*
 * Plays out simulated interstitial, rewarded and banner ads on top of the base network's After,
 * Cover, Record and Deliver calls. A load is recorded, waits loadDelay, then draws a fill; the
 * outcome is recorded and raised as an event through Deliver. Each load takes a new generation
 * number, and an answer carrying an older number is dropped. Interstitials and banners are held
 * weakly while a load is pending, whereas the rewarded ad is owned by AdMob and captured by plain
 * pointer.
 */
#include "platform/ads/AdMob.h"

#include "engine/Behaviour.h"

namespace platform::ads {
namespace {

// A request with the extra npa = 1 for unit "u" gives "u npa=1"; without extras the unit id stands
// alone, with no trailing space.
std::string LoadDetail(const std::string& adUnitId, const AdRequest& request) {
    const std::string extras = request.Describe();
    return extras.empty() ? adUnitId : adUnitId + " " + extras;
}

}  // namespace

// Keys stay unique and keep the order in which they were first added, so Describe gives the same
// text for the same sequence of calls.
AdRequest& AdRequest::AddExtra(std::string key, std::string value) {
    for (auto& [existing, current] : extras_)
        if (existing == key) {
            current = std::move(value);
            return *this;
        }
    extras_.emplace_back(std::move(key), std::move(value));
    return *this;
}

std::string AdRequest::Describe() const {
    std::string text;
    for (const auto& [key, value] : extras_) {
        if (!text.empty()) text += ' ';
        text += key + "=" + value;
    }
    return text;
}

// The size's name is built from its numbers, so 300 by 100 is traced as "300x100". A zero or
// negative side never reaches the result, which matters because -1 and 0 are the smart banner's
// own markers.
AdSize AdSize::Custom(int width, int height) {
    if (width < 1 || height < 1) {
        engine::Debug::LogError("AdMob: a custom banner size needs a width and height of at least 1, not " +
                                std::to_string(width) + "x" + std::to_string(height) + "; using the smart banner");
        return SmartBanner();
    }
    return {std::to_string(width) + "x" + std::to_string(height), width, height};
}

std::string_view AdPositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return "Top";
        case AdPosition::Bottom: return "Bottom";
        case AdPosition::TopLeft: return "TopLeft";
        case AdPosition::TopRight: return "TopRight";
        case AdPosition::BottomLeft: return "BottomLeft";
        case AdPosition::BottomRight: return "BottomRight";
        case AdPosition::Center: return "Center";
    }
    return "Top";
}

AdMob::AdMob(const AdNetworkSimulation& simulation)
    : SimulatedNetwork("AdMob", simulation, true), rewarded_(new RewardBasedVideoAd(*this)) {}

// Deliveries still queued point into the ads this object owns: they go out first.
AdMob::~AdMob() { FlushDeliveries(); }

// The stored id is what initialized() tests, so refusing an empty one leaves the earlier state as
// it was.
void AdMob::Initialize(const std::string& appId) {
    if (appId.empty()) {
        engine::Debug::LogError("AdMob: Initialize needs an application id; ads will not load");
        return;
    }
    appId_ = appId;
}

// The constructor is private to this friend, which std::make_shared could not reach; hence the
// plain new. The shared_ptr must exist before LoadAd, since weak_from_this depends on it.
std::shared_ptr<InterstitialAd> AdMob::CreateInterstitial(const std::string& adUnitId) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(*this, adUnitId));
}

std::shared_ptr<BannerView> AdMob::CreateBannerView(const std::string& adUnitId, const AdSize& size, AdPosition position) {
    auto view = std::shared_ptr<BannerView>(new BannerView(*this, adUnitId, size, position));
    // Only weak references are kept, so the game's pointer decides how long a view lives. Dead
    // entries are swept here to keep the list from growing with each banner made.
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& kept) { return kept.expired(); });
    banners_.push_back(view);
    return view;
}

std::vector<BannerOnScreen> AdMob::VisibleBanners() const {
    std::vector<BannerOnScreen> shown;
    for (const auto& kept : banners_) {
        const auto view = kept.lock();
        if (!view || !view->IsVisible()) continue;
        BannerOnScreen banner;
        // Anchors are fractions of the screen with y running downwards: Top is (0.5, 0) and
        // BottomRight is (1, 1).
        switch (view->position()) {
            case AdPosition::Top: banner.anchor = {0.5f, 0.0f}; break;
            case AdPosition::Bottom: banner.anchor = {0.5f, 1.0f}; break;
            case AdPosition::TopLeft: banner.anchor = {0.0f, 0.0f}; break;
            case AdPosition::TopRight: banner.anchor = {1.0f, 0.0f}; break;
            case AdPosition::BottomLeft: banner.anchor = {0.0f, 1.0f}; break;
            case AdPosition::BottomRight: banner.anchor = {1.0f, 1.0f}; break;
            case AdPosition::Center: banner.anchor = {0.5f, 0.5f}; break;
        }
        // The smart banner spans the screen at the standard height.
        banner.size = {static_cast<float>(view->size().width), view->size().height > 0 ? static_cast<float>(view->size().height) : 50.0f};
        shown.push_back(banner);
    }
    return shown;
}

void InterstitialAd::LoadAd(const AdRequest& request) {
    if (shown_) return;  // an interstitial is good for one show; the game makes a new one
    network_.Record(INTERSTITIAL, "load", LoadDetail(adUnitId_, request));
    // If a second load starts before the first answers, the counter goes from 1 to 2 and the first
    // answer, still carrying 1, is ignored.
    const std::uint64_t generation = ++loadGeneration_;
    loaded_ = false;
    // The ad may be dropped (replaced by a fresh one) before its answer comes.
    std::weak_ptr<InterstitialAd> self = weak_from_this();
    network_.After(network_.simulation().loadDelay, [self, generation] {
        auto ad = self.lock();
        if (!ad || ad->loadGeneration_ != generation || ad->shown_) return;
        // Before Initialize the test stops at its first half: no fill is drawn and the load fails.
        ad->loaded_ = ad->network_.initialized() && ad->network_.DrawFill();
        ad->network_.Record(INTERSTITIAL, "event", ad->loaded_ ? "loaded" : "failed_to_load");
        // The result is copied because the delivery may run after loaded_ has changed again, for
        // example through Show.
        const bool loaded = ad->loaded_;
        ad->network_.Deliver([ad, loaded] { (loaded ? ad->OnAdLoaded : ad->OnAdFailedToLoad).Invoke(); });
    });
}

void InterstitialAd::Show() {
    if (!loaded_ || network_.IsShowingAd()) return;
    // The ad is spent before the ending is known, so a failed show also uses it up and LoadAd then
    // refuses to refill it.
    loaded_ = false;
    shown_ = true;
    const AdEnding ending = network_.simulation().ending;
    // The callbacks hold this pointer, so the ad survives until its closing event even if the game
    // lets go of it meanwhile.
    auto self = shared_from_this();
    if (ending == AdEnding::Failed) {
        network_.Record(INTERSTITIAL, "event", "failed_to_show");
        network_.Deliver([self] { self->OnAdFailedToShow.Invoke(); });
        return;
    }
    network_.Record(INTERSTITIAL, "show", adUnitId_);
    network_.Cover(network_.simulation().closeAfter, INTERSTITIAL, [self](bool) {
        self->network_.Record(INTERSTITIAL, "event", "closed");
        self->network_.Deliver([self] { self->OnAdClosed.Invoke(); });
    });
}

void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& adUnitId) {
    network_.Record(REWARDED, "load", LoadDetail(adUnitId, request));
    const std::uint64_t generation = ++loadGeneration_;
    loaded_ = false;
    // Capturing this is enough here: the object lives as long as its AdMob, whose destructor
    // flushes the deliveries still queued.
    network_.After(network_.simulation().loadDelay, [this, generation] {
        if (loadGeneration_ != generation) return;
        loaded_ = network_.initialized() && network_.DrawFill();
        network_.Record(REWARDED, "event", loaded_ ? "loaded" : "failed_to_load");
        network_.Deliver([this, loaded = loaded_] { (loaded ? OnAdLoaded : OnAdFailedToLoad).Invoke(); });
    });
}

void RewardBasedVideoAd::Show() {
    if (!loaded_ || network_.IsShowingAd()) return;
    loaded_ = false;
    ++loadGeneration_;
    // Unlike an interstitial, this object is reused: a show clears loaded_ but leaves no shown
    // mark, so LoadAd can fill it again.
    const AdNetworkSimulation& simulation = network_.simulation();
    if (simulation.ending == AdEnding::Failed) {
        network_.Record(REWARDED, "event", "failed_to_show");
        network_.Deliver([this] { OnAdFailedToShow.Invoke(); });
        return;
    }
    network_.Record(REWARDED, "show");
    // Ending and amount are copied at show time. The reward needs both a Watched ending and a
    // video not closed early; a skipped or early-closed one reports only the closing. The reward
    // is delivered first so that handlers hear of it before OnAdClosed.
    network_.Cover(simulation.closeAfter, REWARDED, [this, ending = simulation.ending, amount = simulation.rewardAmount](bool early) {
        if (ending == AdEnding::Watched && !early) {
            network_.Record(REWARDED, "event", "rewarded");
            const Reward reward{AdMob::REWARD_TYPE, static_cast<double>(amount)};
            network_.Deliver([this, reward] { OnAdRewarded.Invoke(reward); });
        }
        network_.Record(REWARDED, "event", "closed");
        network_.Deliver([this] { OnAdClosed.Invoke(); });
    });
}

// A new load leaves loaded_ alone, so a banner already on screen stays there while its replacement
// is fetched, and also when that replacement fails.
void BannerView::LoadAd(const AdRequest& request) {
    if (destroyed_) return;
    network_.Record(BANNER, "load",
                    LoadDetail(adUnitId_, request) + " " + size_.name + " " + std::string(AdPositionName(position_)));
    const std::uint64_t generation = ++loadGeneration_;
    std::weak_ptr<BannerView> self = weak_from_this();
    network_.After(network_.simulation().loadDelay, [self, generation] {
        auto view = self.lock();
        if (!view || view->destroyed_ || view->loadGeneration_ != generation) return;
        const bool filled = view->network_.initialized() && view->network_.DrawFill();
        view->network_.Record(BANNER, "event", filled ? "loaded" : "failed_to_load");
        view->network_.Deliver([view, filled] { (filled ? view->OnAdLoaded : view->OnAdFailedToLoad).Invoke(); });
        if (!filled) return;
        view->loaded_ = true;
        // A view hidden while loading becomes loaded without a "show" record; the later call to
        // Show writes it.
        if (!view->hidden_) view->network_.Record(BANNER, "show", view->adUnitId_);
    });
}

void BannerView::Show() {
    if (destroyed_) return;
    // Visibility is read before hidden_ is cleared, so showing a banner that is already visible
    // adds no second "show" record.
    const bool wasVisible = IsVisible();
    hidden_ = false;
    // Before its ad has come the view has nothing to show; it appears when the ad does.
    if (!wasVisible && loaded_) network_.Record(BANNER, "show", adUnitId_);
}

void BannerView::Hide() {
    if (destroyed_) return;
    network_.Record(BANNER, "hide", adUnitId_);
    hidden_ = true;
}

void BannerView::Destroy() {
    if (destroyed_) return;
    network_.Record(BANNER, "destroy", adUnitId_);
    destroyed_ = true;
    // Moving the generation on makes an answer still under way stale, besides the destroyed_ check
    // it meets.
    ++loadGeneration_;
}

}  // namespace platform::ads
