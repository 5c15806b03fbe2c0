// Web requests as game code sees them: Web::Get / Web::GetTexture return an
// operation a routine can co_await; the engine's WebService carries it on the
// transport and finishes it in frame step 3.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/image/Png.h"
#include "engine/image/Texture2D.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebSettings.h"
#include "engine/web/WebTransport.h"

namespace engine {

/// One request in flight or finished. Cheap to copy; copies share the outcome.
class WebOperation {
public:
    struct State {
        std::shared_ptr<WebRequest> request;
        bool wantsTexture = false;
        double dueTime = 0;  // paced delivery: the virtual time the answer is handed over
        std::chrono::steady_clock::time_point wallStart;
        bool done = false;
        std::string error;                   // the transport's, the status's or the decoder's
        std::shared_ptr<Texture2D> texture;  // texture requests that succeeded
        std::unique_ptr<PngDecoder> decoder;  // a picture that arrived, decoded a slice a frame
    };

    explicit WebOperation(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool isDone() const { return state_->done; }
    /// Empty on success. Read only once done.
    const std::string& error() const { return state_->error; }
    bool Failed() const { return state_->done && !state_->error.empty(); }
    const std::string& url() const { return state_->request->url; }
    long status() const { return state_->request->status; }
    /// The body as text (also for an HTTP error status, where it is the error page).
    std::string text() const { return state_->request->Text(); }
    const std::vector<std::uint8_t>& bytes() const { return state_->request->bytes; }
    /// The decoded picture of a texture request that succeeded; nullptr otherwise.
    std::shared_ptr<Texture2D> texture() const { return state_->texture; }

    /// Resumes the routine in the frame the request finished (step 7 after step 3).
    Wait operator co_await() const {
        auto state = state_;
        return WaitUntil([state] { return state->done; });
    }

private:
    std::shared_ptr<State> state_;
};

/// Static forms for game code; they act on the current engine's web service.
class Web {
public:
    /// Fetches url; the operation ends with the body or an error text.
    static WebOperation Get(std::string url);
    /// Fetches url and decodes it as a PNG within the picture limits.
    static WebOperation GetTexture(std::string url);
};

/// The engine's side: owns the transport and finishes operations once per frame.
class WebService {
public:
    /// `now` gives the frame loop's time (unscaled seconds) for paced delivery. Pictures are decoded
    /// under the settings' picture limits.
    explicit WebService(std::unique_ptr<WebTransport> transport, WebSettings settings = {},
                        std::function<double()> now = {});
    ~WebService();

    WebOperation Start(std::string url, bool wantsTexture);
    /// Frame step 3: moves transfers along, finishes what completed and decodes a slice of the
    /// pictures that arrived.
    void Poll();
    /// Requests not yet done: in transfer, or a picture still being decoded.
    std::size_t InFlight() const { return pending_.size() + decoding_.size(); }
    WebTransport& transport() { return *transport_; }

private:
    void Finish(const std::shared_ptr<WebOperation::State>& state);
    /// Decodes the pictures that arrived, up to the bytes allowed in one Poll.
    void DecodePictures();
    /// Paced delivery: waits on the wall clock for an answer that is due; false when it timed out.
    bool AwaitDue(WebOperation::State& state);

    std::unique_ptr<WebTransport> transport_;
    WebSettings settings_;
    std::function<double()> now_;
    std::vector<std::shared_ptr<WebOperation::State>> pending_;
    std::deque<std::shared_ptr<WebOperation::State>> decoding_;  // in the order they were asked for
};

}  // namespace engine
