// Reading JSON documents from outside: how deeply a text nests, counted
// before a parser or a copy could recurse without bound, and the text form
// through which loosely typed documents are read (numbers as digit strings
// or numbers, truth values as words or booleans, sections as objects or as
// strings holding one).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// The deepest nesting of arrays and objects in the text; brackets inside strings do not count.
int JsonNestingDepth(std::string_view text);

/// The document of an outside text, or nullopt with `problem` set to "is
/// nested too deeply" (deeper than maxDepth, checked before parsing) or "is not JSON".
std::optional<nlohmann::ordered_json> ParseJsonLimited(std::string_view text, int maxDepth, std::string& problem);

/// A string gives itself, a number its decimal text (a whole number written
/// with a fraction or exponent, 42.0 or 4.2e1, reads as that number), a truth
/// value "True" or "False", anything else (object, array, null) its JSON text.
std::string JsonTextForm(const nlohmann::ordered_json& value);

}  // namespace engine
