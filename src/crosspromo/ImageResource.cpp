// The image reader copies text forms only; checking the hash against a file
// is the picture cache's business.
#include "crosspromo/ImageResource.h"

#include "crosspromo/CatalogueError.h"

namespace CrossPromoSDK {

ImageResource ImageResource::CreateObjectFromDictionary(const Json& map) {
    if (!map.is_object()) throw CatalogueError("image is not a JSON object");
    ImageResource image;
    image.ImageName = MemberText(map, IMAGE_NAME_MEMBER);
    image.ImageURL = MemberText(map, "imageURL");
    image.Hash = MemberText(map, "hash");
    return image;
}

}  // namespace CrossPromoSDK
