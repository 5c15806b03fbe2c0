// The picture arrives from a host the catalogue names and nobody vouches
// for: the engine's picture request decodes it within its size limits, and
// the cache holds our own re-encoding of it, never the bytes received.
#include "crosspromo/LazyImageLoader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "crosspromo/PromotionHost.h"
#include "crosspromo/Utility.h"
#include "engine/core/FileDescriptor.h"
#include "engine/image/Png.h"
#include "engine/runtime/Engine.h"
#include "engine/web/Web.h"
#include "engine/core/Routine.h"

namespace CrossPromoSDK {
namespace {

std::shared_ptr<engine::Sprite> WholeSprite(std::shared_ptr<engine::Texture2D> texture) {
    if (!texture || texture->Empty()) return nullptr;
    const engine::Sprite::Rect rect{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return engine::Sprite::Create(std::move(texture), rect, {0.5f, 0.5f});
}

// Whatever else stands at the cache path is never written through: a link
// (O_NOFOLLOW) would put the picture outside the cache, and a pipe
// (O_NONBLOCK, then no plain file) would hold the frame until somebody reads.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    engine::FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return engine::WriteFully(file.get(), reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

void LazyImageLoader::LoadImage(const ImageResource& imgRes) {
    if (auto sprite = GetLocalIfExists(imgRes)) {
        Utility::Log("SmartImageCache", "LoadImageWithType", "local image: " + imgRes.ImageName);
        if (auto* manager = PromotionHost::Current()) manager->CountPicture(true);
        SetSprite(std::move(sprite));
        return;
    }
    StartCoroutine(DownloadAndSaveImage(imgRes));
}

std::shared_ptr<engine::Sprite> LazyImageLoader::GetLocalIfExists(const ImageResource& imgRes) {
    const std::string path = Utility::GetImageDownloadPath(imgRes.ImageName);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return nullptr;
    // Read once: the bytes that matched the hash are the bytes decoded.
    const std::optional<std::vector<std::uint8_t>> bytes = Utility::ReadCachedFile(path);
    if (!bytes || Utility::GetSHA1Hash(*bytes) != imgRes.Hash) {
        Utility::DeleteExistingImage(path);
        return nullptr;
    }
    // A file that matches its hash but no longer decodes (the limits changed) is downloaded again.
    engine::PngDecodeResult decoded = engine::Png::Decode(*bytes, engine::Engine::Current().settings().web.PictureLimits());
    if (!decoded.Ok()) {
        Utility::DeleteExistingImage(path);
        return nullptr;
    }
    return WholeSprite(std::make_shared<engine::Texture2D>(std::move(*decoded.texture)));
}

engine::Routine LazyImageLoader::DownloadAndSaveImage(ImageResource imgRes) {
    Utility::Log("SmartImageCache", "DownloadAndSaveImage", "Downloading image: " + imgRes.ImageName);
    const engine::WebOperation request = engine::Web::GetTexture(imgRes.ImageURL);
    co_await request;
    if (request.Failed() || !request.texture()) {
        Utility::Log("SmartImageCache", "DownloadAndSaveImage", "Error while downloading image. ERROR: " + request.error());
        co_return;
    }
    const std::vector<std::uint8_t> png = engine::Png::Encode(*request.texture());
    const std::string path = Utility::GetImageDownloadPath(imgRes.ImageName);
    if (png.empty() || !Utility::CreateDirectoryIfNotExists() || !WriteFile(path, png)) {
        // A half-written file would only be deleted at the next load; it goes now.
        Utility::DeleteExistingImage(path);
        engine::Debug::LogWarning(SAVE_WARNING + imgRes.ImageName);
    }
    if (auto* manager = PromotionHost::Current()) manager->CountPicture(false);
    SetSprite(WholeSprite(request.texture()));
}

void LazyImageLoader::SetSprite(std::shared_ptr<engine::Sprite> sp) {
    if (image) image->sprite = std::move(sp);
    OnImageLoaded.Invoke();
}

void LazyImageLoader::ResetImage() {
    if (image) image->sprite = nullptr;
}

}  // namespace CrossPromoSDK
