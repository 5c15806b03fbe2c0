// The real transport: libcurl's multi interface, driven from the frame loop
// without threads of our own. Only http and https, redirects included; TLS
// peers and host names are always verified.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/web/WebSettings.h"
#include "engine/web/WebTransport.h"

namespace engine {

class CurlTransport : public WebTransport {
public:
    /// A transport whose every transfer runs under settings.
    explicit CurlTransport(WebSettings settings = {});
    /// Aborts what is still running; those requests end with "request cancelled".
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void Start(std::shared_ptr<WebRequest> request) override;
    /// Never blocks: one non-blocking round of the multi interface, then
    /// completions; takes at most settings.maxBytesPerPoll body bytes.
    void Poll() override;
    std::size_t InFlight() const override;
    /// Body bytes the last Poll took from the network.
    std::size_t LastPollBytes() const { return pollBytes_; }

    const WebSettings& Settings() const { return settings_; }

private:
    struct Transfer;

    void Finish(Transfer& transfer, int curlCode);
    void Release(void* easy);

    WebSettings settings_;
    void* multi_ = nullptr;
    void* connectTo_ = nullptr;  // the curl_slist of settings.connectTo, shared by every transfer
    std::unordered_map<void*, std::unique_ptr<Transfer>> transfers_;
    std::size_t pollBytes_ = 0;  // body bytes taken in the current (or last) Poll
    /// Requests refused before any transfer began; they complete in the next Poll like the rest.
    std::vector<std::pair<std::shared_ptr<WebRequest>, std::string>> refused_;
};

}  // namespace engine
