/*
 * Plays out ad loads and shown ads as timed entries on the base class's timeline and sends their
 * outcomes to the listener object as text events. A load's answer, due after loadDelay, marks its
 * slot or the banner ready only if the SDK is initialized and the fill draw succeeds. Showing a
 * full-screen ad uses up its slot and nothing here refills it, so the game must ask for the next
 * load. The key has to be set before InitializeSdk, and that call must come before a load's answer
 * falls due.
 */
#include "platform/ads/AppLovin.h"

#include <cstdio>

#include "engine/Behaviour.h"
#include "engine/core/MainThread.h"
#include "engine/scene/Objects.h"

namespace platform::ads {
namespace {

std::string PositionText(float x, float y) {
    char text[64];
    std::snprintf(text, sizeof text, "%g,%g", static_cast<double>(x), static_cast<double>(y));
    return text;
}

}  // namespace

AppLovin::AppLovin(const AdNetworkSimulation& simulation) : SimulatedNetwork("AppLovin", simulation, true) {}

void AppLovin::InitializeSdk() {
    if (sdkKey_.empty()) {
        engine::Debug::LogError("AppLovin: InitializeSdk needs an SDK key; no ads will load");
        return;
    }
    initialized_ = true;
}

void AppLovin::SetHasUserConsent(std::string_view consent) {
    if (consent != "true" && consent != "false") {
        engine::Debug::LogError("AppLovin: user consent must be \"true\" or \"false\", not \"" + std::string(consent) + "\"");
        return;
    }
    consent_ = consent == "true";
    Record("consent", "set", consent);
}

void AppLovin::Report(const char* format, const std::string& event) {
    Record(format, "event", event);
    if (listener_.empty()) return;  // nobody registered: the SDK has no one to tell
    // Both values are copied, so the event goes to the object that was listening when it happened,
    // even if the listener changes before delivery.
    Deliver([listener = listener_, event] {
        engine::MainThread::Post([listener, event] { engine::SendMessage(listener, EVENT_METHOD, event); });
    });
}

void AppLovin::Load(Slot& slot, const char* format, const char* loaded, const char* failed) {
    if (slot.ready || slot.loading) return;
    slot.loading = true;
    Record(format, "load");
    After(simulation().loadDelay, [this, &slot, format, loaded, failed] {
        slot.loading = false;
        // Initialization counts at answer time, not at request time; without it no number is taken
        // from the fill stream.
        slot.ready = initialized_ && DrawFill();
        Report(format, slot.ready ? loaded : failed);
    });
}

void AppLovin::PreloadInterstitial() { Load(interstitial_, INTERSTITIAL, LOADED_INTER, LOAD_INTER_FAILED); }

void AppLovin::LoadIncentInterstitial() { Load(rewarded_, REWARDED, LOADED_REWARDED, LOAD_REWARDED_FAILED); }

void AppLovin::ShowInterstitial() {
    // A refused call reports no event and leaves a loaded ad in its slot.
    if (!interstitial_.ready || IsShowingAd()) return;
    interstitial_.ready = false;
    if (simulation().ending == AdEnding::Failed) {
        Report(INTERSTITIAL, DISPLAY_FAILED_INTER);
        return;
    }
    Record(INTERSTITIAL, "show");
    Report(INTERSTITIAL, DISPLAYED_INTER);
    Cover(simulation().closeAfter, INTERSTITIAL, [this](bool) { Report(INTERSTITIAL, HIDDEN_INTER); });
}

void AppLovin::ShowRewardedInterstitial() {
    if (!rewarded_.ready || IsShowingAd()) return;
    rewarded_.ready = false;
    const AdNetworkSimulation& sim = simulation();
    if (sim.ending == AdEnding::Failed) {
        Report(REWARDED, DISPLAY_FAILED_REWARDED);
        return;
    }
    Record(REWARDED, "show");
    Report(REWARDED, DISPLAYED_REWARDED);
    // Ending and amount are copied, so SetSimulation during the ad doesn't change its outcome.
    // With ending Watched, closeAfter 5 and amount 1, a full view sends
    // "REWARDAPPROVEDINFO|1|coins", then HIDDENREWARDED; closing at 3 seconds sends
    // USERCLOSEDEARLY in place of the reward.
    Cover(sim.closeAfter, REWARDED, [this, ending = sim.ending, amount = sim.rewardAmount](bool early) {
        if (ending == AdEnding::Watched && !early)
            Report(REWARDED, std::string(REWARD_APPROVED_INFO) + "|" + std::to_string(amount) + "|" + REWARD_CURRENCY);
        else Report(REWARDED, USER_CLOSED_EARLY);
        Report(REWARDED, HIDDEN_REWARDED);
    });
}

void AppLovin::ShowAd(float x, float y) {
    bannerWanted_ = true;
    bannerX_ = x;
    bannerY_ = y;
    if (bannerLoaded_) Record(BANNER, "show", PositionText(x, y));
    else LoadBanner();
}

std::vector<BannerOnScreen> AppLovin::VisibleBanners() const {
    if (!IsBannerShown()) return {};
    // The position codes name a side; other values are taken as the middle.
    const float x = bannerX_ == LEFT ? 0.0f : bannerX_ == RIGHT ? 1.0f : 0.5f;
    const float y = bannerY_ == TOP ? 0.0f : bannerY_ == BOTTOM ? 1.0f : 0.5f;
    return {BannerOnScreen{{x, y}, {320.0f, 50.0f}}};
}

void AppLovin::HideAd() {
    // Read before bannerWanted_ is cleared, since IsBannerShown depends on it.
    const bool wasShown = IsBannerShown();
    bannerWanted_ = false;
    if (wasShown) Record(BANNER, "hide");
}

void AppLovin::LoadBanner() {
    if (bannerLoaded_ || bannerLoading_) return;
    bannerLoading_ = true;
    Record(BANNER, "load");
    After(simulation().loadDelay, [this] {
        bannerLoading_ = false;
        bannerLoaded_ = initialized_ && DrawFill();
        Report(BANNER, bannerLoaded_ ? LOADED_BANNER : LOAD_BANNER_FAILED);
        // False if HideAd came during the load; the banner stays loaded, and the next ShowAd puts
        // it up at once.
        if (IsBannerShown()) Record(BANNER, "show", PositionText(bannerX_, bannerY_));
    });
}

}  // namespace platform::ads
