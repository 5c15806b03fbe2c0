// Numbers reach the catalogue as JSON numbers or as digit strings, and truth
// values as booleans or words; reading everything through one text form
// makes both spellings read alike.
#include "crosspromo/JsonTextForm.h"

#include <charconv>
#include <cmath>

#include "engine/core/JsonText.h"
#include "crosspromo/CatalogueError.h"

namespace CrossPromoSDK {
namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }


}  // namespace

Json ParseCatalogueJson(std::string_view text, std::string_view what) {
    std::string problem;
    std::optional<Json> parsed = engine::ParseJsonLimited(text, MAX_JSON_DEPTH, problem);
    if (!parsed) throw CatalogueError(std::string(what) + " " + problem);
    return std::move(*parsed);
}

std::string TextForm(const Json& value) {
    if (value.is_null()) throw CatalogueError("null has no text form");
    return engine::JsonTextForm(value);
}

std::string MemberText(const Json& object, std::string_view member) {
    const auto found = object.find(std::string(member));
    if (found == object.end()) throw CatalogueError("missing member " + Quoted(member));
    // Checked here although TextForm also refuses null, because only this message can name the
    // member.
    if (found->is_null()) throw CatalogueError("member " + Quoted(member) + " is null");
    return TextForm(*found);
}

std::int64_t ParseDecimal(const std::string& text, std::int64_t min, std::int64_t max, std::string_view member) {
    std::string_view digits = text;
    // std::from_chars accepts a leading minus but no plus, so one plus is stripped first: "+42" is
    // read as "42".
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Stripping the plus from "+-5" leaves "-5", which would parse; the view being shorter than
    // the text shows that a plus was there. A plain "-5" keeps its length and passes.
    const bool signedTwice = digits.size() < text.size() && !digits.empty() && digits.front() == '-';
    // std::from_chars stops at the first character it cannot use without calling that an error, so
    // the end check is what refuses "12a" and "3.0". A number too large for 64 bits sets error and
    // leaves value at 0, which the range test alone could let through.
    if (digits.empty() || signedTwice || error != std::errc() || end != digits.data() + digits.size() || value < min ||
        value > max) {
        throw CatalogueError("member " + Quoted(member) + " is not a decimal integer in range");
    }
    return value;
}

}  // namespace CrossPromoSDK
