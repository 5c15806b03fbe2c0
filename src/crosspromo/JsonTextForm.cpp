// Numbers reach the catalogue as JSON numbers or as digit strings, and truth
// values as booleans or words; reading everything through one text form
// makes both spellings read alike.
#include "crosspromo/JsonTextForm.h"

#include <charconv>
#include <cmath>

#include "engine/JsonDepth.h"
#include "crosspromo/CatalogueError.h"

namespace CrossPromoSDK {
namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }


}  // namespace

Json ParseCatalogueJson(std::string_view text, std::string_view what) {
    if (engine::JsonNestingDepth(text) > MAX_JSON_DEPTH) throw CatalogueError(std::string(what) + " is nested too deeply");
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) throw CatalogueError(std::string(what) + " is not JSON");
    return parsed;
}

std::string TextForm(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: throw CatalogueError("null has no text form");
        case Json::value_t::string: return value.get<std::string>();
        case Json::value_t::boolean: return value.get<bool>() ? "True" : "False";
        case Json::value_t::number_integer: return std::to_string(value.get<std::int64_t>());
        case Json::value_t::number_unsigned: return std::to_string(value.get<std::uint64_t>());
        case Json::value_t::number_float: {
            // A whole number written with a fraction or exponent (42.0, 4.2e1) is still that number.
            const double number = value.get<double>();
            if (std::trunc(number) == number && std::fabs(number) < 9.0e15) return std::to_string(static_cast<std::int64_t>(number));
            return value.dump();
        }
        default: return value.dump();
    }
}

std::string MemberText(const Json& object, std::string_view member) {
    const auto found = object.find(std::string(member));
    if (found == object.end()) throw CatalogueError("missing member " + Quoted(member));
    if (found->is_null()) throw CatalogueError("member " + Quoted(member) + " is null");
    return TextForm(*found);
}

std::int64_t ParseDecimal(const std::string& text, std::int64_t min, std::int64_t max, std::string_view member) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    const bool signedTwice = digits.size() < text.size() && !digits.empty() && digits.front() == '-';
    if (digits.empty() || signedTwice || error != std::errc() || end != digits.data() + digits.size() || value < min ||
        value > max) {
        throw CatalogueError("member " + Quoted(member) + " is not a decimal integer in range");
    }
    return value;
}

}  // namespace CrossPromoSDK
