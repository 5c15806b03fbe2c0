// Applies the "configuration" block of the game data to the Configuration component.
#pragma once

#include <nlohmann/json.hpp>

#include "data/Configuration.h"

namespace content {

/// Members of the wrong type, and rewards below 0, are reported and skipped; the component keeps its
/// default for them.
void ApplyConfiguration(RezavazOrod::Configuration& configuration, const nlohmann::json& block);

}  // namespace content
