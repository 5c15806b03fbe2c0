// How the catalogue readers see a JSON value: through its text form.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace CrossPromoSDK {

/// Catalogue documents keep their member order, which decides record order.
using Json = nlohmann::ordered_json;

/// Deeper nesting than this is refused: records are three levels deep, and
/// copying or writing out a value must not recurse without bound.
inline constexpr int MAX_JSON_DEPTH = 64;

/// The JSON value of a text; CatalogueError ("<what> is not JSON", "... is nested too deeply") otherwise.
Json ParseCatalogueJson(std::string_view text, std::string_view what);

/// A string gives itself, a number its decimal text (a whole number without fraction), a truth value True or False, an object or array
/// its JSON text; null has none (CatalogueError).
std::string TextForm(const Json& value);

/// The text form of a member of an object; CatalogueError when it is missing or null.
std::string MemberText(const Json& object, std::string_view member);

/// A decimal integer (optional sign, digits, nothing else) in [min, max]; CatalogueError otherwise.
std::int64_t ParseDecimal(const std::string& text, std::int64_t min, std::int64_t max, std::string_view member);

}  // namespace CrossPromoSDK
