// Found from the program's own location, not the working directory, so a
// moved or installed program finds its data wherever it is started from.
#include "engine/app/AssetsLocation.h"

#include <system_error>

#ifndef OUTPOST_ASSETS_DIR
#define OUTPOST_ASSETS_DIR "assets"
#endif

namespace engine {

std::filesystem::path ShippedAssetsDir() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path folder = program.parent_path();
        for (const std::filesystem::path& candidate : {folder.parent_path() / INSTALLED_ASSETS, folder / "assets"})
            if (std::filesystem::is_regular_file(candidate / "game.json", error)) return candidate;
    }
    return OUTPOST_ASSETS_DIR;
}

}  // namespace engine
