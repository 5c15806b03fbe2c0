// Where stored data that cannot be used goes instead of being thrown away:
// beside its file, as <file>.corrupt-<n>, the first n not taken yet, so a
// player or a developer can still look at what was there.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace engine {

enum class CorruptCopyClaim {
    Kept,    ///< the damaged content is under the name offered
    Taken,   ///< the name is in use; the next one is offered
    Failed,  ///< given up, with the reason
};

/// Puts the damaged content under the name offered, never over an existing file.
using CorruptCopyWriter = std::function<CorruptCopyClaim(const std::filesystem::path& target, std::string& reason)>;

/// Offers <path>.corrupt-1, -2, ... to `write` until it keeps the content under
/// one. True with that name in `keptAt`; false with the reason otherwise.
bool KeepCorruptCopy(const std::filesystem::path& path, const CorruptCopyWriter& write, std::filesystem::path& keptAt,
                     std::string& reason);

}  // namespace engine
