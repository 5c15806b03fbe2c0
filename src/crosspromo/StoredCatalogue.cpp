#include "crosspromo/StoredCatalogue.h"

#include "crosspromo/CatalogueError.h"
#include "crosspromo/Constants.h"
#include "data/SecurePlayerPrefs.h"
#include "data/SecurityManager.h"
#include "engine/core/Debug.h"

namespace CrossPromoSDK {

using Secure::SecurePlayerPrefs;

// An unreadable version is left in place: whatever the sync stores next under that key replaces it.
std::optional<std::int32_t> StoredVersion(std::string_view key) {
    if (!SecurePlayerPrefs::HasKey(key)) return std::nullopt;
    try {
        return SecurePlayerPrefs::GetInt(key, true);
    } catch (const Secure::SecureReadError& error) {
        engine::Debug::LogWarning(std::string("CrossPromo: stored version taken as none: ") + error.what());
        return std::nullopt;
    }
}

std::string StoredCatalogue() {
    try {
        return SecurePlayerPrefs::GetString(Constants::LOCAL_CROSS_KEY, "", true);
    } catch (const Secure::SecureReadError& error) {
        throw CatalogueError(error.what());
    }
}

}  // namespace CrossPromoSDK
