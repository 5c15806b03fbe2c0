#include "engine/web/Web.h"

#include <algorithm>

#include "engine/runtime/Engine.h"

namespace engine {

WebOperation Web::Get(std::string url) { return Engine::Current().web().Start(std::move(url), false); }

WebOperation Web::GetTexture(std::string url) { return Engine::Current().web().Start(std::move(url), true); }

WebService::WebService(std::unique_ptr<WebTransport> transport, PngLimits limits)
    : transport_(std::move(transport)), limits_(limits) {}

// The transport goes first: destroying it cancels what is in flight, and no
// operation may be left looking at a transfer that no longer exists.
WebService::~WebService() { transport_.reset(); }

WebOperation WebService::Start(std::string url, bool wantsTexture) {
    auto state = std::make_shared<WebOperation::State>();
    state->request = std::make_shared<WebRequest>(std::move(url));
    state->wantsTexture = wantsTexture;
    pending_.push_back(state);
    transport_->Start(state->request);
    return WebOperation(state);
}

void WebService::Poll() {
    transport_->Poll();
    // Finish in start order, so that routines waiting on several requests see
    // a stable order; an unfinished request keeps its place.
    auto finished = std::stable_partition(pending_.begin(), pending_.end(),
                                          [](const auto& state) { return !state->request->isDone; });
    for (auto it = finished; it != pending_.end(); ++it) Finish(**it);
    pending_.erase(finished, pending_.end());
}

void WebService::Finish(WebOperation::State& state) {
    const WebRequest& request = *state.request;
    state.error = request.error;
    if (state.error.empty() && request.status >= 400) state.error = HttpStatusError(request.status);
    if (state.error.empty() && state.wantsTexture) {
        PngDecodeResult decoded = Png::Decode(request.bytes, limits_);
        if (decoded.Ok()) state.texture = std::make_shared<Texture2D>(std::move(*decoded.texture));
        else state.error = decoded.error;
    }
    state.done = true;
}

}  // namespace engine
