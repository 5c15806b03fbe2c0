// The hook writes to the trace rather than the log: these are the library's
// running commentary (cache hits, downloads), which a run's reader wants in
// order with everything else but which are no warning to anyone.
#include "crosspromo/Utility.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/BoundedRead.h"
#include "engine/core/Debug.h"
#include "engine/core/Hash.h"
#include "engine/core/Trace.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Transform.h"

namespace CrossPromoSDK {

// Without a data folder there is no cache: nothing is written relative to
// wherever the process happens to run.
std::string Utility::GetCacheFolder() {
    if (engine::Application::persistentDataPath().empty()) return {};
    return (std::filesystem::path(engine::Application::persistentDataPath()) / subFolderName).string();
}

std::string Utility::GetImageDownloadPath(std::string_view imageName) {
    if (GetCacheFolder().empty()) return {};
    return (std::filesystem::path(GetCacheFolder()) / imageName).string();
}

bool Utility::CreateDirectoryIfNotExists() {
    if (GetCacheFolder().empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(GetCacheFolder(), error);
    return !error && std::filesystem::is_directory(GetCacheFolder(), error);
}

bool Utility::DeleteExistingImage(const std::string& fileName) {
    if (fileName.empty()) return true;
    std::error_code error;
    std::filesystem::remove(fileName, error);
    return !error;
}

// Nothing we cache is larger than a download may be, so a bigger file is no
// picture of ours (or was grown by something else): it is refused after
// reading just past the limit, not taken whole into memory.
std::optional<std::vector<std::uint8_t>> Utility::ReadCachedFile(const std::string& fileName) {
    const engine::BoundedText read = engine::ReadRegularFile(fileName, maxCachedFileBytes);
    if (read.problem == engine::BoundedText::Problem::TooLarge)
        engine::Debug::LogWarning("Cached picture " + fileName + " is larger than " + std::to_string(maxCachedFileBytes) +
                                  " bytes, the most a download may bring: taken as no cached copy");
    if (!read.ok()) return std::nullopt;
    return std::vector<std::uint8_t>(read.text.begin(), read.text.end());
}

std::string Utility::GetSHA1Hash(const std::string& fileName) {
    const auto bytes = ReadCachedFile(fileName);
    return bytes ? GetSHA1Hash(*bytes) : std::string();
}

std::string Utility::GetSHA1Hash(const std::vector<std::uint8_t>& bytes) {
    std::string hash = engine::Sha1Hex(bytes);
    Log("ImageCacheUtils", "GetSHA1Hash", "SHA1 hash: " + hash);
    return hash;
}

engine::GameObject* Utility::CreateChildUI(const engine::Template* source, engine::Transform& parent) {
    engine::GameObject* instance = engine::Instantiate(source, &parent.gameObject());
    if (!instance) return nullptr;
    if (auto* rect = instance->GetComponent<engine::RectTransform>()) {
        rect->SetLocalScale({1, 1, 1});
        rect->SetAnchoredPosition({0, 0});
        rect->SetSizeDelta({1, 1});
    } else {
        instance->transform().SetLocalScale({1, 1, 1});
    }
    return instance;
}

void Utility::Log(std::string_view className, std::string_view methodName, std::string_view message) {
    if (!engine::Trace::enabled()) return;
    engine::Trace::Emit("crosspromo", {{"class", className}, {"method", methodName}, {"message", message}});
}

}  // namespace CrossPromoSDK
