// One promoted game of the catalogue, read from a backend record.
#pragma once

#include <cstdint>
#include <string>

#include "data/GameGenreType.h"
#include "crosspromo/ImageResource.h"
#include "crosspromo/JsonTextForm.h"

namespace CrossPromoSDK {

class CrossPromoModel {
public:
    /// Builds one from a record object (an enabled one: the reader of the whole catalogue decides that).
    /// CatalogueError, and no model, when a member it reads is missing or null, "_id" or "gameGenre" is not
    /// a decimal integer in range, or an image object already has "_imgName".
    static CrossPromoModel CreateObjectFromDictionary(const Json& map);

    /// The record's identity; views are keyed by it.
    std::int64_t ID = 0;
    /// Title shown under exit-dialog promotions.
    std::string GameName;
    /// Genre as the record says, unchecked (0 or 11 pass).
    GameGenreType GameGenre{};
    /// Android application identifier of the store link.
    std::string AndroidID;
    /// iOS store identifier; kept, not used.
    std::string AppleID;
    ImageResource IconImage;
    ImageResource BannerImage;
    ImageResource ListItemImage;

    bool operator==(const CrossPromoModel&) const = default;
};

}  // namespace CrossPromoSDK
