// Scripted answers follow the same completion rules as CurlTransport, so game
// code under test sees the same outcomes: 400 and above is an error with the
// body kept, a failure has no status and no body.
#include "support/FakeTransport.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace engine {

void FakeTransport::Start(std::shared_ptr<WebRequest> request) {
    if (!request) return;
    // Running means pending or released but not yet polled. Requests are compared by object, not
    // URL, so two requests for one URL may wait side by side.
    const bool running =
        std::find(pending_.begin(), pending_.end(), request) != pending_.end() ||
        std::any_of(released_.begin(), released_.end(), [&](const auto& entry) { return entry.first == request; });
    if (running) {
        Debug::LogWarning("Web: request started twice while running: " + request->url);
        return;
    }
    // Reset comes after the check, so a refused second start leaves the running request as it was.
    request->Reset();
    started_.push_back(request->url);
    pending_.push_back(std::move(request));
}

void FakeTransport::Poll() {
    // Requests released here complete in this same Poll.
    if (autoComplete_) CompleteAll();
    // Taken out first so that the list is consistent while requests change.
    auto completing = std::move(released_);
    released_.clear();
    for (auto& [request, answer] : completing) {
        request->status = answer.status;
        request->bytes = std::move(answer.bytes);
        request->error = std::move(answer.error);
        // A scripted error text is kept; a 404 without one gets the status error and keeps its
        // body.
        if (request->error.empty() && request->status >= 400) request->error = HttpStatusError(request->status);
        request->isDone = true;
    }
}

std::size_t FakeTransport::InFlight() const { return pending_.size() + released_.size(); }

void FakeTransport::Respond(const std::string& url, std::string_view body, long status) {
    Respond(url, std::vector<std::uint8_t>(body.begin(), body.end()), status);
}

void FakeTransport::Respond(const std::string& url, std::vector<std::uint8_t> bytes, long status) {
    script_[url] = Answer{std::move(bytes), status, {}};
}

void FakeTransport::Fail(const std::string& url, std::string error) {
    // Poll recognises a failure by its error text, so an empty one is replaced; with status 0 it
    // would otherwise pass as no error.
    script_[url] = Answer{{}, 0, error.empty() ? std::string("request failed") : std::move(error)};
}

bool FakeTransport::Complete(const std::string& url) {
    const auto found = std::find_if(pending_.begin(), pending_.end(),
                                    [&](const auto& request) { return request->url == url; });
    return found != pending_.end() && Release(static_cast<std::size_t>(found - pending_.begin()));
}

bool FakeTransport::CompleteNext() {
    for (std::size_t i = 0; i < pending_.size(); ++i)
        if (Release(i)) return true;
    return false;
}

std::size_t FakeTransport::CompleteAll() {
    std::size_t count = 0;
    // Release erases the entry, which moves the next one to index i, so i advances only past a
    // refused request. With A, B, C pending and only B unscripted, A and C are released, B stays
    // and the result is 2.
    for (std::size_t i = 0; i < pending_.size();) {
        if (Release(i)) ++count;
        else ++i;
    }
    return count;
}

std::vector<std::string> FakeTransport::PendingUrls() const {
    std::vector<std::string> urls;
    for (const auto& request : pending_) urls.push_back(request->url);
    return urls;
}

// Looked up at release, not at start, so a script added later still counts. No value means the
// request stays pending.
std::optional<FakeTransport::Answer> FakeTransport::AnswerFor(const std::string& url) const {
    if (const auto found = script_.find(url); found != script_.end()) return found->second;
    if (unscripted_ == Unscripted::Fail) return Answer{{}, 0, "no scripted answer for " + url};
    return std::nullopt;
}

bool FakeTransport::Release(std::size_t pendingIndex) {
    auto answer = AnswerFor(pending_[pendingIndex]->url);
    if (!answer) return false;
    // The answer is fixed here; scripting the URL again before Poll does not change it.
    released_.emplace_back(std::move(pending_[pendingIndex]), std::move(*answer));
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(pendingIndex));
    return true;
}

}  // namespace engine
