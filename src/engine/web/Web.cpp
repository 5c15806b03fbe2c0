#include "engine/web/Web.h"

#include <algorithm>
#include <thread>

#include "engine/core/Services.h"

namespace engine {

WebOperation Web::Get(std::string url) { return Service<WebService>::Get().Start(std::move(url), false); }

WebOperation Web::GetTexture(std::string url) { return Service<WebService>::Get().Start(std::move(url), true); }

WebService::WebService(std::unique_ptr<WebTransport> transport, WebSettings settings, std::function<double()> now)
    : transport_(std::move(transport)), settings_(std::move(settings)), now_(std::move(now)) {
    if (!now_) settings_.paceToVirtualClock = false;
}

// The transport goes first: destroying it cancels what is in flight, and no
// operation may be left looking at a transfer that no longer exists.
WebService::~WebService() { transport_.reset(); }

WebOperation WebService::Start(std::string url, bool wantsTexture) {
    auto state = std::make_shared<WebOperation::State>();
    state->request = std::make_shared<WebRequest>(std::move(url));
    state->wantsTexture = wantsTexture;
    if (settings_.paceToVirtualClock) {
        state->dueTime = now_() + std::max(0.0, settings_.simulatedLatencySeconds);
        state->wallStart = std::chrono::steady_clock::now();
    }
    pending_.push_back(state);
    transport_->Start(state->request);
    return WebOperation(state);
}

bool WebService::AwaitDue(WebOperation::State& state) {
    const auto limit = state.wallStart + std::chrono::milliseconds(settings_.wallClockLimitMs);
    while (!state.request->isDone) {
        if (std::chrono::steady_clock::now() >= limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        transport_->Poll();
    }
    return true;
}

void WebService::Poll() {
    transport_->Poll();
    if (settings_.paceToVirtualClock) {
        // Handed over in start order once due; the transfer itself may finish earlier or later on the wall clock.
        const double now = now_();
        std::vector<std::shared_ptr<WebOperation::State>> waiting;
        for (auto& state : pending_) {
            if (state->dueTime > now) {
                waiting.push_back(state);
                continue;
            }
            if (AwaitDue(*state)) {
                Finish(state);
            } else {
                // The transport keeps the transfer until its own time-out; nobody reads it any more.
                state->error = "timed out after " + std::to_string(settings_.wallClockLimitMs) + " ms";
                state->done = true;
            }
        }
        pending_ = std::move(waiting);
        DecodePictures();
        return;
    }
    // Finish in start order, so that routines waiting on several requests see
    // a stable order; an unfinished request keeps its place.
    auto finished = std::stable_partition(pending_.begin(), pending_.end(),
                                          [](const auto& state) { return !state->request->isDone; });
    for (auto it = finished; it != pending_.end(); ++it) Finish(*it);
    pending_.erase(finished, pending_.end());
    DecodePictures();
}

void WebService::Finish(const std::shared_ptr<WebOperation::State>& state) {
    const WebRequest& request = *state->request;
    state->error = request.error;
    if (state->error.empty() && request.status >= 400) state->error = HttpStatusError(request.status);
    if (state->error.empty() && state->wantsTexture) {
        // The header is judged here; the pixels come a slice a frame, from the frame the answer was
        // handed over in, so the frame a picture is done in follows from the pictures alone.
        state->decoder = std::make_unique<PngDecoder>(request.bytes, settings_.PictureLimits());
        decoding_.push_back(state);
        return;
    }
    state->done = true;
}

void WebService::DecodePictures() {
    std::size_t budget = settings_.maxPictureBytesPerPoll;
    // The first picture moves on by a row at least, whatever the budget.
    for (bool first = true; !decoding_.empty() && (first || budget > 0); first = false) {
        WebOperation::State& state = *decoding_.front();
        if (!state.decoder->Step(budget)) break;
        PngDecodeResult decoded = state.decoder->TakeResult();
        state.decoder.reset();
        if (decoded.Ok()) state.texture = std::make_shared<Texture2D>(std::move(*decoded.texture));
        else state.error = decoded.error;
        state.done = true;
        decoding_.pop_front();
    }
}

}  // namespace engine
