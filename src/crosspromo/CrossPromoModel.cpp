// Reads a record in a fixed order and builds nothing until every member has
// been read, so a rejected record leaves no partial model behind.
#include "crosspromo/CrossPromoModel.h"

#include <limits>

#include "crosspromo/CatalogueError.h"

namespace CrossPromoSDK {
namespace {

// The record's image object, checked; the cache name the game gives it is
// added when the resource is made (without copying the object).
const Json& NamedImage(const Json& record, const char* member) {
    const auto found = record.find(member);
    if (found == record.end()) throw CatalogueError(std::string("missing member \"") + member + "\"");
    if (!found->is_object()) throw CatalogueError(std::string("member \"") + member + "\" is not a JSON object");
    if (found->contains(ImageResource::IMAGE_NAME_MEMBER)) {
        throw CatalogueError(std::string("member \"") + member + "\" already has \"" + ImageResource::IMAGE_NAME_MEMBER + "\"");
    }
    return *found;
}

// What ImageResource::CreateObjectFromDictionary reads from the image with its name added.
ImageResource NamedResource(const Json& image, std::int64_t id, const char* suffix) {
    ImageResource resource;
    resource.ImageName = std::to_string(id) + suffix;
    resource.ImageURL = MemberText(image, "imageURL");
    resource.Hash = MemberText(image, "hash");
    return resource;
}

}  // namespace

CrossPromoModel CrossPromoModel::CreateObjectFromDictionary(const Json& map) {
    if (!map.is_object()) throw CatalogueError("record is not a JSON object");
    CrossPromoModel model;
    model.ID = ParseDecimal(MemberText(map, "_id"), std::numeric_limits<std::int64_t>::min(),
                            std::numeric_limits<std::int64_t>::max(), "_id");
    model.AndroidID = MemberText(map, "androidID");
    model.AppleID = MemberText(map, "appleID");
    model.GameName = MemberText(map, "gameName");
    model.GameGenre = static_cast<GameGenreType>(ParseDecimal(MemberText(map, "gameGenre"), std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max(), "gameGenre"));
    const Json& banner = NamedImage(map, "bannerImage");
    const Json& listItem = NamedImage(map, "listItemImage");
    const Json& icon = NamedImage(map, "iconImage");
    model.BannerImage = NamedResource(banner, model.ID, ImageResource::BANNER_SUFFIX);
    model.ListItemImage = NamedResource(listItem, model.ID, ImageResource::LIST_ITEM_SUFFIX);
    model.IconImage = NamedResource(icon, model.ID, ImageResource::ICON_SUFFIX);
    return model;
}

}  // namespace CrossPromoSDK
