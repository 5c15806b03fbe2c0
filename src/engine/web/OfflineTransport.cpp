#include "engine/web/OfflineTransport.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace engine {

void OfflineTransport::Start(std::shared_ptr<WebRequest> request) {
    if (!request) return;
    if (std::find(pending_.begin(), pending_.end(), request) != pending_.end()) {
        Debug::LogWarning("Web: request started twice while running: " + request->url);
        return;
    }
    request->Reset();
    pending_.push_back(std::move(request));
}

void OfflineTransport::Poll() {
    // Taken out first: a request may be started again once it has failed.
    auto failing = std::move(pending_);
    pending_.clear();
    for (auto& request : failing) {
        request->error = FAILURE + request->url;
        request->isDone = true;
    }
}

}  // namespace engine
