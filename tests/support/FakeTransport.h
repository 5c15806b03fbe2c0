// A scripted transport for tests of game code: answers come from a script,
// requests wait until the test releases them, in any order it likes, and a
// released request completes in the next Poll, where a real one would.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/web/WebTransport.h"

namespace engine {

class FakeTransport : public WebTransport {
public:
    /// What a release does to a request whose URL has no scripted answer.
    enum class Unscripted { StayPending, Fail };

    void Start(std::shared_ptr<WebRequest> request) override;
    /// Applies the completions released since the last Poll, in release order.
    void Poll() override;
    /// Requests started and not yet completed (pending or released).
    std::size_t InFlight() const override;

    /// Scripts url's answer (replacing any earlier one), for requests started before or after.
    void Respond(const std::string& url, std::string_view body, long status = 200);
    void Respond(const std::string& url, std::vector<std::uint8_t> bytes, long status = 200);
    /// Scripts url to fail with error as a transport failure (no status, no body).
    void Fail(const std::string& url, std::string error);
    /// Default StayPending; with Fail, releasing an unscripted request fails it with "no scripted answer".
    void SetUnscripted(Unscripted policy) { unscripted_ = policy; }
    /// When on, every Poll first releases all pending requests it can (as CompleteAll).
    void SetAutoComplete(bool on) { autoComplete_ = on; }

    /// Releases the oldest pending request for url; false if there is none or it cannot be answered yet.
    bool Complete(const std::string& url);
    /// Releases the oldest pending request that can be answered; false if none.
    bool CompleteNext();
    /// Releases every pending request that can be answered, oldest first; returns how many.
    std::size_t CompleteAll();

    /// URLs of the requests not yet released, oldest first.
    std::vector<std::string> PendingUrls() const;
    /// Every URL started so far, in start order (repeats included).
    const std::vector<std::string>& StartedUrls() const { return started_; }

private:
    struct Answer {
        std::vector<std::uint8_t> bytes;
        long status = 0;
        std::string error;
    };

    std::optional<Answer> AnswerFor(const std::string& url) const;
    bool Release(std::size_t pendingIndex);

    std::unordered_map<std::string, Answer> script_;
    std::vector<std::shared_ptr<WebRequest>> pending_;
    std::vector<std::pair<std::shared_ptr<WebRequest>, Answer>> released_;
    std::vector<std::string> started_;
    Unscripted unscripted_ = Unscripted::StayPending;
    bool autoComplete_ = false;
};

}  // namespace engine
