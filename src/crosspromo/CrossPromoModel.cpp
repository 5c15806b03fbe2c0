// Reads a record in a fixed order and builds nothing until every member has
// been read, so a rejected record leaves no partial model behind.
#include "crosspromo/CrossPromoModel.h"

#include <limits>

#include "crosspromo/CatalogueError.h"

namespace CrossPromoSDK {
namespace {

// The image object as a map of its own, with the cache name the game gives it.
Json NamedImage(const Json& record, const char* member, std::int64_t id, const char* suffix) {
    const auto found = record.find(member);
    if (found == record.end()) throw CatalogueError(std::string("missing member \"") + member + "\"");
    if (!found->is_object()) throw CatalogueError(std::string("member \"") + member + "\" is not a JSON object");
    if (found->contains(ImageResource::IMAGE_NAME_MEMBER)) {
        throw CatalogueError(std::string("member \"") + member + "\" already has \"" + ImageResource::IMAGE_NAME_MEMBER + "\"");
    }
    Json image = *found;
    image[ImageResource::IMAGE_NAME_MEMBER] = std::to_string(id) + suffix;
    return image;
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
    const Json banner = NamedImage(map, "bannerImage", model.ID, ImageResource::BANNER_SUFFIX);
    const Json listItem = NamedImage(map, "listItemImage", model.ID, ImageResource::LIST_ITEM_SUFFIX);
    const Json icon = NamedImage(map, "iconImage", model.ID, ImageResource::ICON_SUFFIX);
    model.BannerImage = ImageResource::CreateObjectFromDictionary(banner);
    model.ListItemImage = ImageResource::CreateObjectFromDictionary(listItem);
    model.IconImage = ImageResource::CreateObjectFromDictionary(icon);
    return model;
}

}  // namespace CrossPromoSDK
