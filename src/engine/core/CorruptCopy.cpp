/*
 * Tries numbered names beside the path until the writer settles the matter. The writer itself
 * claims each name, so there is no separate existence check that another process could slip past.
 */
#include "engine/core/CorruptCopy.h"

namespace engine {

bool KeepCorruptCopy(const std::filesystem::path& path, const CorruptCopyWriter& write, std::filesystem::path& keptAt,
                     std::string& reason) {
    for (int n = 1; n < 1'000'000; ++n) {
        std::filesystem::path target = path;
        target += ".corrupt-" + std::to_string(n);
        switch (write(target, reason)) {
            case CorruptCopyClaim::Kept: keptAt = std::move(target); return true;
            // Continues the for loop, not the switch: after .corrupt-1 comes .corrupt-2.
            case CorruptCopyClaim::Taken: continue;
            case CorruptCopyClaim::Failed: return false;
        }
    }
    reason = "no free name";
    return false;
}

}  // namespace engine
