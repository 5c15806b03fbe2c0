#include "engine/core/Services.h"

#include <stdexcept>

namespace engine {

// The engine's own words for a service asked of no engine.
void detail::NoService() { throw std::logic_error("no engine is running"); }

void ServiceContext::AlreadyProvided() { throw std::logic_error("an engine is already running"); }

void ServiceContext::WithdrawAll() {
    while (!withdraw_.empty()) {
        withdraw_.back()();
        withdraw_.pop_back();
    }
}

}  // namespace engine
