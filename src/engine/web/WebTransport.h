// What carries web requests: the real network (CurlTransport) or none at all (OfflineTransport);
// the tests script theirs.
// Everything happens on the main thread; completions only ever happen inside Poll.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/web/WebRequest.h"

namespace engine {

class WebTransport {
public:
    virtual ~WebTransport() = default;

    /// Begins the request; it completes in some later Poll, never inside Start.
    virtual void Start(std::shared_ptr<WebRequest> request) = 0;
    /// Moves transfers along and completes the finished ones; called once per frame.
    virtual void Poll() = 0;
    /// Requests started and not yet completed.
    virtual std::size_t InFlight() const = 0;
};

}  // namespace engine
