// One picture of a promoted game: its cache name, where to download it and the
// hash a cached copy must have.
#pragma once

#include <string>

#include "crosspromo/JsonTextForm.h"

namespace CrossPromoSDK {

class ImageResource {
public:
    /// The slot suffixes of the cache names ("42_banner").
    static constexpr const char* BANNER_SUFFIX = "_banner";
    static constexpr const char* LIST_ITEM_SUFFIX = "_listItem";
    static constexpr const char* ICON_SUFFIX = "_icon";
    /// The member the record reader adds to an image object; a backend's image object must not have it.
    static constexpr const char* IMAGE_NAME_MEMBER = "_imgName";

    /// Builds one from an image object that already holds "_imgName"; CatalogueError when a member is missing or null.
    static ImageResource CreateObjectFromDictionary(const Json& map);

    /// Cache name: the record's ID and the slot suffix, no extension; never from the backend.
    std::string ImageName;
    /// Absolute download URL; empty marks the record unusable for this slot.
    std::string ImageURL;
    /// SHA-1 of the cached file, 40 upper-case hexadecimal digits.
    std::string Hash;

    bool operator==(const ImageResource&) const = default;
};

}  // namespace CrossPromoSDK
