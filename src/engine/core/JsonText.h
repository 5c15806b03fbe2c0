// Reading JSON documents from outside: how deeply a text nests, counted
// before a parser or a copy could recurse without bound, and the text form
// through which loosely typed documents are read (numbers as digit strings
// or numbers, truth values as words or booleans, sections as objects or as
// strings holding one).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

/// The text after a UTF-8 byte-order mark at its start (the text itself without one). Editors put
/// one before a saved document; it is not part of the document. The JSON parser passes over one
/// mark itself; a reader that looks at the text first (which bracket opens it) takes this.
std::string_view WithoutByteOrderMark(std::string_view text);

/// The deepest nesting of arrays and objects in the text; brackets inside strings do not count.
int JsonNestingDepth(std::string_view text);

/// The document of an outside text, or nullopt with `problem` set to "is
/// nested too deeply" (deeper than maxDepth, checked before parsing) or "is not JSON".
std::optional<nlohmann::ordered_json> ParseJsonLimited(std::string_view text, int maxDepth, std::string& problem);

/// The value as a whole number of Int's range; nullopt for anything else: a fraction, a text, or a
/// whole number beyond the range, which a plain conversion would cut to its low bits (a number the
/// parser keeps unsigned, up to 2^64 - 1, even to a small negative one).
template <class Int, class Json>
std::optional<Int> JsonWhole(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto whole = value.template get<std::uint64_t>();
        if (std::in_range<Int>(whole)) return static_cast<Int>(whole);
    } else if (value.is_number_integer()) {
        const auto whole = value.template get<std::int64_t>();
        if (std::in_range<Int>(whole)) return static_cast<Int>(whole);
    }
    return std::nullopt;
}

/// A string gives itself, a number its decimal text (a whole number written
/// with a fraction or exponent, 42.0 or 4.2e1, reads as that number), a truth
/// value "True" or "False", anything else (object, array, null) its JSON text.
std::string JsonTextForm(const nlohmann::ordered_json& value);

}  // namespace engine
