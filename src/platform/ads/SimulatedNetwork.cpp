#include "platform/ads/SimulatedNetwork.h"
#include "engine/runtime/Engine.h"

#include <algorithm>

#include "engine/core/Guard.h"
#include "engine/Behaviour.h"
#include "engine/core/Trace.h"

namespace platform::ads {
namespace {
// Built on the first call, so it exists however early a network is created. The constructor adds
// each network and the destructor removes it.
std::vector<const SimulatedNetwork*>& Registry() {
    static std::vector<const SimulatedNetwork*> live;
    return live;
}
}  // namespace

const std::vector<const SimulatedNetwork*>& SimulatedNetwork::Live() { return Registry(); }

bool SimulatedNetwork::CloseShownAd() {
    for (const SimulatedNetwork* network : Registry())
        // Every entry is a live network registered by itself; the registry only lends them out read-only.
        if (network->IsShowingAd()) return const_cast<SimulatedNetwork*>(network)->CloseAd();
    return false;
}

SimulatedNetwork::SimulatedNetwork(std::string networkName, AdNetworkSimulation simulation, bool ownThread)
    : networkName_(std::move(networkName)),
      simulation_(simulation),
      fills_(engine::StreamSeed(engine::Engine::Current().settings().seed, networkName_)) {
    if (ownThread) thread_ = std::make_unique<NetworkThread>();
    engine::GameObject& holder = engine::GameObject::Create(networkName_ + " SDK");
    // Otherwise a scene change could take the pump along, and pending actions would never run.
    engine::DontDestroyOnLoad(holder);
    auto& pump = holder.AddComponent<AdNetworkPump>();
    pump.tick = [this] { Tick(); };
    pump_ = engine::Ref<AdNetworkPump>(&pump);
    Registry().push_back(this);
}

SimulatedNetwork::~SimulatedNetwork() {
    std::erase(Registry(), this);
    // The engine may already be gone (its world took the pump along); then there is nothing to detach.
    if (engine::Engine::HasCurrent()) {
        Uncover();
        if (AdNetworkPump* pump = pump_.get()) {
            // tick holds a pointer to this network, so it must not stay callable once the network
            // is gone.
            pump->tick = nullptr;
            engine::Destroy(pump->gameObject());
        }
    }
    thread_.reset();
}

double SimulatedNetwork::SecondsLeftOfAd() const {
    if (!coverSeq_) return 0;
    return std::max(0.0, coverUntil_ - engine::Time::realtimeSinceStartup());
}

std::thread::id SimulatedNetwork::deliveryThread() const { return thread_ ? thread_->id() : std::thread::id(); }

// A negative delay counts as 0, and even then the action waits for a Tick instead of running
// inside this call.
void SimulatedNetwork::After(double delay, std::function<void()> action) {
    pending_.push_back({engine::Time::realtimeSinceStartup() + std::max(0.0, delay), nextSeq_++, std::move(action)});
}

void SimulatedNetwork::Deliver(std::function<void()> delivery) {
    // A late SDK: the event leaves the network in order, only later.
    if (simulation_.deliveryDelay > 0) {
        After(simulation_.deliveryDelay, [this, delivery = std::move(delivery)]() mutable { HandOver(std::move(delivery)); });
        return;
    }
    HandOver(std::move(delivery));
}

void SimulatedNetwork::HandOver(std::function<void()> delivery) {
    if (thread_) thread_->Post(std::move(delivery));
    else engine::Guarded([&] { delivery(); });
}

void SimulatedNetwork::Cover(double seconds, std::string format, std::function<void(bool)> onEnd) {
    Uncover();
    const std::uint64_t seq = nextSeq_;
    coverFormat_ = std::move(format);
    coverFrom_ = engine::Time::realtimeSinceStartup();
    coverUntil_ = coverFrom_ + std::max(0.0, seconds);
    coverSeq_ = seq;
    closedEarly_ = false;
    engine::Engine::Current().input().AddOverlay();
    After(seconds, [this, seq, onEnd = std::move(onEnd)] {
        const bool early = coverSeq_ == seq && closedEarly_;
        if (coverSeq_ == seq) Uncover();
        onEnd(early);
    });
}

bool SimulatedNetwork::CanCloseAd() const {
    return coverSeq_ != 0 && !closedEarly_ && engine::Time::realtimeSinceStartup() >= coverFrom_ + simulation_.closableAfter;
}

// The ad's end comes forward to now: it runs in this frame's turn, in the order the ends are due.
bool SimulatedNetwork::CloseAd() {
    if (!CanCloseAd()) return false;
    const double now = engine::Time::realtimeSinceStartup();
    for (Pending& entry : pending_)
        if (entry.seq == coverSeq_) entry.due = std::min(entry.due, now);
    closedEarly_ = now < coverUntil_;
    coverUntil_ = now;
    return true;
}

// Clearing coverSeq_ makes a repeated call do nothing, which keeps AddOverlay and RemoveOverlay
// paired.
void SimulatedNetwork::Uncover() {
    if (!coverSeq_) return;
    coverSeq_ = 0;
    engine::Engine::Current().input().RemoveOverlay();
}

void SimulatedNetwork::FlushDeliveries() {
    if (thread_) thread_->Flush();
}

void SimulatedNetwork::Record(std::string_view format, std::string_view action, std::string_view detail) const {
    nlohmann::ordered_json members = {{"network", networkName_}, {"format", format}, {"action", action}};
    if (!detail.empty()) members["detail"] = detail;
    engine::Trace::Emit("ad", std::move(members));
}

void SimulatedNetwork::Tick() {
    const double now = engine::Time::realtimeSinceStartup();
    // Only what is due now and was asked for before this turn: an action that asks for
    // another one with no delay gets it next frame, never in a loop within this one.
    std::vector<Pending> due;
    auto split = std::stable_partition(pending_.begin(), pending_.end(), [now](const Pending& p) { return p.due > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    // Due entries leave pending_ before they run, since an action may call After and grow that
    // vector.
    pending_.erase(split, pending_.end());
    // With now at 10 and due times 12, 10 and 9, the 12 stays pending and 9 runs before 10. Equal
    // times run in the order asked.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // Guarded one by one, so an action that throws does not keep the rest from running.
    for (auto& entry : due) engine::Guarded([&] { entry.action(); });
    // Everything handed to the network thread in this turn is delivered before the frame goes on.
    if (thread_) thread_->Flush();
}

}  // namespace platform::ads
