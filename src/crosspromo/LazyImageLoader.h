// Puts a promoted game's picture into a UI image: from the file cache when
// the cached copy's hash matches the catalogue's, otherwise downloaded,
// shown and written to the cache for the next start.
#pragma once

#include <memory>

#include "crosspromo/ImageResource.h"
#include "engine/Behaviour.h"
#include "engine/image/Sprite.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"

namespace CrossPromoSDK {

class LazyImageLoader : public engine::Behaviour {
public:
    /// Fired each time a picture has been put into the image; views attach one-shot handlers.
    engine::Event<> OnImageLoaded;
    /// The widget that receives the picture.
    engine::Ref<engine::Image> image;

    /// From the cache when valid (OnImageLoaded fires before this returns), else by download
    /// (fires later, or never when the download fails).
    void LoadImage(const ImageResource& imgRes);
    /// A sprite of the valid cached file, or nullptr; a cached file with another hash is deleted.
    std::shared_ptr<engine::Sprite> GetLocalIfExists(const ImageResource& imgRes);
    /// Puts the sprite into the image and fires OnImageLoaded.
    void SetSprite(std::shared_ptr<engine::Sprite> sp);
    /// Empties the image.
    void ResetImage();

    static constexpr const char* SAVE_WARNING = "Unable to save image, due to IOException. Image name = ";

private:
    engine::Routine DownloadAndSaveImage(ImageResource imgRes);
};

}  // namespace CrossPromoSDK
