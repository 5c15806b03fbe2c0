// What the three stand-in ad networks share: their simulation settings, the
// timeline of loads and shown ads measured on the engine's unscaled clock,
// the screen cover of a shown ad, the trace and the delivery thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Behaviour.h"
#include "engine/core/Random.h"
#include "platform/ads/AdNetworkPump.h"
#include "platform/ads/AdSimulation.h"
#include "platform/ads/NetworkThread.h"

namespace platform::ads {

/// The ad formats by the names the trace gives them.
inline constexpr const char* INTERSTITIAL = "interstitial";
inline constexpr const char* REWARDED = "rewarded";
inline constexpr const char* BANNER = "banner";

/// Timing: everything is decided on the main thread, in frame step 6, by the
/// engine's unscaled clock (so a run on the virtual clock always plays out the
/// same way, time scale 0 included). Only the delivery of an event to a handler
/// runs on the network's own thread, and each frame waits for those deliveries
/// to be done, so what a handler posts runs in step 2 of the next frame.
/// A banner on the screen, as a screen would place it.
struct BannerOnScreen {
    /// Where it sits: (0, 0) the top left corner of the screen, (1, 1) the bottom right.
    glm::vec2 anchor{0.5f, 0.0f};
    /// In density pixels; a width below 1 spans the screen.
    glm::vec2 size{320.0f, 50.0f};
};

class SimulatedNetwork {
public:
    virtual ~SimulatedNetwork();

    /// Every network alive now, in the order they were made (main thread only):
    /// what a screen asks to draw the ads that are showing.
    static const std::vector<const SimulatedNetwork*>& Live();
    /// The person presses the close button of the ad that covers the screen (CloseAd on its
    /// network); false when none is shown or it cannot be closed yet.
    static bool CloseShownAd();
    /// "interstitial" or "rewarded" while an ad covers the screen; empty otherwise.
    const std::string& shownFormat() const { return coverSeq_ ? coverFormat_ : NONE; }
    /// The banners this network shows now.
    virtual std::vector<BannerOnScreen> VisibleBanners() const { return {}; }
    SimulatedNetwork(const SimulatedNetwork&) = delete;
    SimulatedNetwork& operator=(const SimulatedNetwork&) = delete;

    /// True while a shown ad covers the screen.
    bool IsShowingAd() const { return coverSeq_ != 0; }
    /// Unscaled seconds until the shown ad goes away; 0 when none is shown.
    double SecondsLeftOfAd() const;
    /// Whether the shown ad's close button works now (closableAfter seconds into it).
    bool CanCloseAd() const;
    /// The person closes the shown ad: it ends now as if skipped (a rewarded video pays
    /// nothing). False, and nothing changes, when no ad is shown or it cannot be closed yet.
    bool CloseAd();
    const AdNetworkSimulation& simulation() const { return simulation_; }
    /// New settings for what is asked from now on (a network that starts or stops filling).
    void SetSimulation(const AdNetworkSimulation& simulation) { simulation_ = simulation; }
    /// "AdMob", "AppLovin" or "UnityAds", as the trace names it.
    const std::string& networkName() const { return networkName_; }
    /// The thread events are delivered on; a default id for a network that delivers on the main thread.
    std::thread::id deliveryThread() const;

protected:
    /// Needs a running engine: the network takes its turns through a hidden object kept across loads.
    SimulatedNetwork(std::string networkName, AdNetworkSimulation simulation, bool ownThread);

    /// Runs `action` on the main thread once `delay` unscaled seconds have passed. Actions that
    /// fall due in the same frame run in the order of their due times, ties in the order asked.
    void After(double delay, std::function<void()> action);
    /// Runs `delivery` on the network thread (at once on the main thread for a network without one),
    /// after the simulation's delivery delay when it has one.
    void Deliver(std::function<void()> delivery);
    /// Covers the screen with an ad of that format for `seconds`; `onEnd` runs when the ad goes
    /// away, told whether the person closed it before its time. One ad at a time.
    /// While it covers, the overlay takes the game's input (taps, touch buttons, back key).
    void Cover(double seconds, std::string format, std::function<void(bool closedEarly)> onEnd);
    /// Waits until every delivery handed to the network thread has run.
    void FlushDeliveries();
    /// A line of kind "ad" in the trace.
    void Record(std::string_view format, std::string_view action, std::string_view detail = {}) const;
    /// One draw from the network's own stream (seeded from the run's seed and the network's
    /// name), so an ad setting never moves the game's draws.
    bool DrawFill() { return platform::ads::DrawFill(simulation_, fills_); }

private:
    struct Pending {
        double due = 0;
        std::uint64_t seq = 0;
        std::function<void()> action;
    };

    void Tick();
    void Uncover();
    void HandOver(std::function<void()> delivery);

    std::string networkName_;
    AdNetworkSimulation simulation_;
    std::unique_ptr<NetworkThread> thread_;
    engine::Ref<AdNetworkPump> pump_;
    std::vector<Pending> pending_;
    std::uint64_t nextSeq_ = 1;
    engine::RandomStream fills_;
    std::uint64_t coverSeq_ = 0;  // the pending entry that ends the shown ad; 0: none
    double coverUntil_ = 0;
    double coverFrom_ = 0;
    bool closedEarly_ = false;
    std::string coverFormat_;
    static inline const std::string NONE;
};

}  // namespace platform::ads
