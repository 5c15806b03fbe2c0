// The transport of a device without network: every request fails at the
// next Poll, as one does on a phone in flight mode, with no status and no
// body. What `play --offline` runs on, and any program that must not reach
// the network.
#pragma once

#include <memory>
#include <vector>

#include "engine/web/WebTransport.h"

namespace engine {

class OfflineTransport : public WebTransport {
public:
    void Start(std::shared_ptr<WebRequest> request) override;
    void Poll() override;
    std::size_t InFlight() const override { return pending_.size(); }

    /// The error every request ends with, followed by its URL. Its words are those the runs have
    /// always logged (their recorded traces hold them): nothing answers a request here.
    static constexpr const char* FAILURE = "no scripted answer for ";

private:
    std::vector<std::shared_ptr<WebRequest>> pending_;
};

}  // namespace engine
