// `outpost catalogue check`: a genre answer or a stored catalogue, read as the
// game would read the stored text, printed as the models it makes.
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "Commands.h"
#include "crosspromo/CatalogueError.h"
#include "crosspromo/CatalogueText.h"
#include "engine/core/JsonText.h"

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
std::string StoredText(const std::string& document) {
    const std::string text(engine::WithoutByteOrderMark(document));
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '{') return CatalogueText::ConvertToArrayJson(text);
    if (first != std::string::npos && text[first] == '[') return text;
    throw CrossPromoSDK::CatalogueError("neither a genre answer (a JSON object) nor a stored catalogue (a JSON array)");
}

// Records the game would drop without a word: a disabled one, or one whose
// store link has no application to name. Read from the document itself when
// it is plain JSON (a stored catalogue may carry a trailing comma and is then
// only counted against the models).
std::vector<std::string> Warnings(const std::string& text, const std::vector<CrossPromoSDK::CrossPromoModel>& models) {
    std::vector<std::string> warnings;
    std::map<std::int64_t, int> seen;
    for (const auto& model : models)
        if (++seen[model.ID] == 2) warnings.push_back("ID " + std::to_string(model.ID) + " is used by more than one record");
    const Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded() || !(document.is_object() || document.is_array())) return warnings;
    for (const auto& [key, record] : document.items()) {
        if (!record.is_object()) continue;
        const std::string name = document.is_object() ? "record \"" + key + "\"" : "record " + key;
        // The reader's own test, so that a record it shows ("TRUE") is never called disabled.
        if (record.contains("_isEnabled") && !CatalogueText::IsEnabled(record))
            warnings.push_back(name + " is disabled and never shows");
        const auto android = record.find("androidID");
        if (android != record.end() && android->is_string() && android->get<std::string>().empty())
            warnings.push_back(name + " has an empty Android identifier and never shows");
    }
    return warnings;
}

}  // namespace

void RegisterCatalogueCommand(CLI::App& app) {
    CLI::App* catalogue = app.add_subcommand("catalogue", "Check a cross-promotion catalogue document");
    catalogue->require_subcommand(1);
    auto file = std::make_shared<std::string>();
    auto stored = std::make_shared<bool>(false);
    auto strict = std::make_shared<bool>(false);
    CLI::App* check = catalogue->add_subcommand("check", "Print the models that FILE (genre answer or stored catalogue) yields");
    AddAssetsOption(*check);
    check->footer("Example: outpost catalogue check genre-answer.json");
    check->add_option("FILE", *file, "The document")->required();
    check->add_flag("--stored", *stored, "Print the stored text the game would write for it, not the models");
    check->add_flag("--strict", *strict, "Treat warnings (records that would never show, duplicate IDs) as an error");
    check->callback([file, stored, strict] {
        const std::string text = ReadDocumentText(*file);
        Json models = Json::array();
        std::vector<CrossPromoSDK::CrossPromoModel> read;
        std::string storedText;
        try {
            storedText = StoredText(text);
            read = CatalogueText::ParseData(storedText);
        } catch (const CrossPromoSDK::CatalogueError& error) {
            throw CommandFailure(*file + ": " + error.what());
        }
        for (const auto& model : read) models.push_back(Model(model));
        if (*stored)
            std::cout << storedText << '\n';
        else
            std::cout << models.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
        const std::vector<std::string> warnings = Warnings(text, read);
        for (const std::string& warning : warnings) std::cerr << "outpost: warning: " << *file << ": " << warning << '\n';
        if (*strict && !warnings.empty()) throw CommandFailure(std::to_string(warnings.size()) + " warning(s) under --strict");
    });
}

}  // namespace outpost
