// The picture cache's file operations, the hash that decides a cached file's
// validity, the placement of the library's UI templates, and its diagnostic hook.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/scene/Resources.h"
#include "engine/web/WebSettings.h"
#include "engine/scene/Transform.h"

namespace CrossPromoSDK {

class Utility {
public:
    Utility() = delete;

    /// The cache folder's name under the persistent data folder.
    static constexpr std::string_view subFolderName = "CrossPromoAds";

    /// The cache folder: persistent data folder / "CrossPromoAds".
    static std::string GetCacheFolder();
    /// The cache folder joined with the image name.
    static std::string GetImageDownloadPath(std::string_view imageName);
    /// Creates the cache folder with any missing parent; false (nothing thrown) when it cannot.
    static bool CreateDirectoryIfNotExists();
    /// Deletes the file at that full path if it exists; false when it existed and could not be deleted.
    static bool DeleteExistingImage(const std::string& fileName);
    /// The most a cached file may hold: what a download may bring.
    static constexpr std::size_t maxCachedFileBytes = engine::WebSettings::DEFAULT_MAX_BODY_BYTES;
    /// The bytes of a cached file; nullopt when it cannot be read or holds more than
    /// maxCachedFileBytes (that logged as a warning naming the file), never reading further.
    static std::optional<std::vector<std::uint8_t>> ReadCachedFile(const std::string& fileName);
    /// The hash text of the file: SHA-1 as 40 upper-case hexadecimal digits; empty when
    /// ReadCachedFile gives nothing.
    static std::string GetSHA1Hash(const std::string& fileName);
    /// The hash text of bytes already read, as above.
    static std::string GetSHA1Hash(const std::vector<std::uint8_t>& bytes);
    /// An instance of the template under parent, at scale 1, anchored at (0, 0), size (1, 1); nullptr
    /// (an error logged) when there is no template.
    static engine::GameObject* CreateChildUI(const engine::Template* source, engine::Transform& parent);
    /// The library's diagnostic hook: a "crosspromo" trace line with class, method and message.
    static void Log(std::string_view className, std::string_view methodName, std::string_view message);
};

}  // namespace CrossPromoSDK
