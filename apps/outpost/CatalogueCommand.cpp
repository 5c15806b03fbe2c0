// `outpost catalogue check`: a genre answer or a stored catalogue, read as the
// game would read the stored text, printed as the models it makes.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "Commands.h"
#include "crosspromo/CatalogueError.h"
#include "crosspromo/CatalogueText.h"

namespace outpost {
namespace {

using Json = nlohmann::ordered_json;
using CrossPromoSDK::CatalogueText;

Json Image(const CrossPromoSDK::ImageResource& image) {
    return Json{{"ImageName", image.ImageName}, {"ImageURL", image.ImageURL}, {"Hash", image.Hash}};
}

Json Model(const CrossPromoSDK::CrossPromoModel& model) {
    return Json{{"ID", model.ID},
                {"GameName", model.GameName},
                {"GameGenre", static_cast<std::int32_t>(model.GameGenre)},
                {"AndroidID", model.AndroidID},
                {"AppleID", model.AppleID},
                {"IconImage", Image(model.IconImage)},
                {"BannerImage", Image(model.BannerImage)},
                {"ListItemImage", Image(model.ListItemImage)}};
}

// The stored form: a genre answer (an object) is converted first, a stored
// catalogue (an array, possibly "[a,b,]", so not parsed here) taken as it is.
std::string StoredText(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '{') return CatalogueText::ConvertToArrayJson(text);
    if (first != std::string::npos && text[first] == '[') return text;
    throw CrossPromoSDK::CatalogueError("neither a genre answer (a JSON object) nor a stored catalogue (a JSON array)");
}

}  // namespace

void RegisterCatalogueCommand(CLI::App& app) {
    CLI::App* catalogue = app.add_subcommand("catalogue", "Check a cross-promotion catalogue document");
    catalogue->require_subcommand(1);
    auto file = std::make_shared<std::string>();
    CLI::App* check = catalogue->add_subcommand("check", "Print the models that FILE (genre answer or stored catalogue) yields");
    AddAssetsOption(*check);
    check->footer("Example: outpost catalogue check genre-answer.json");
    check->add_option("FILE", *file, "The document")->required();
    check->callback([file] {
        const std::string text = ReadFileText(*file);
        Json models = Json::array();
        try {
            for (const auto& model : CatalogueText::ParseData(StoredText(text))) models.push_back(Model(model));
        } catch (const CrossPromoSDK::CatalogueError& error) {
            throw CommandFailure(*file + ": " + error.what());
        }
        std::cout << models.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    });
}

}  // namespace outpost
