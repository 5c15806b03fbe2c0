// The sync's three stored entries as it reads them. A stored text that can
// no longer be decrypted must not stop the start: the splash waits for the
// catalogue's one answer, so every read here ends in a value or a
// CatalogueError, never in the store's own exception.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace CrossPromoSDK {

/// The catalogue version stored under key ("version" or "_temp_version"); nullopt when it is
/// absent, or unreadable (a warning naming the key), which the sync then treats as absent.
std::optional<std::int32_t> StoredVersion(std::string_view key);

/// The stored catalogue text ("myCrossPromos"), empty when absent; CatalogueError when it
/// cannot be decrypted.
std::string StoredCatalogue();

}  // namespace CrossPromoSDK
