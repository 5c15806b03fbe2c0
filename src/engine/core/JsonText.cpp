/*
 * Screens and parses JSON from outside, and turns single values into text. ParseJsonLimited counts
 * brackets in the raw text first and parses only what stays within the caller's limit. A text that
 * fails either step comes back as nullopt with a reason, not as an exception.
 */
#include "engine/core/JsonText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace engine {

int JsonNestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string and
            // brackets after it stay uncounted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
        } else if (c == ']' || c == '}') {
            // A stray closer can take the count below zero; the parser rejects such text later.
            --depth;
        }
    }
    return deepest;
}

std::string JsonTextForm(const nlohmann::ordered_json& value) {
    using Json = nlohmann::ordered_json;
    switch (value.type()) {
        case Json::value_t::string: return value.get<std::string>();
        case Json::value_t::boolean: return value.get<bool>() ? "True" : "False";
        case Json::value_t::number_integer: return std::to_string(value.get<std::int64_t>());
        case Json::value_t::number_unsigned: return std::to_string(value.get<std::uint64_t>());
        case Json::value_t::number_float: {
            const double number = value.get<double>();
            // Below 2^53 the cast is exact: 42.0 gives 42 where dump would give 42.0, while 1e16
            // goes to dump.
            if (std::trunc(number) == number && std::fabs(number) < 9.0e15)
                return std::to_string(static_cast<std::int64_t>(number));
            return value.dump();
        }
        default: return value.dump();
    }
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    static constexpr std::string_view MARK = "\xEF\xBB\xBF";
    if (text.starts_with(MARK)) text.remove_prefix(MARK.size());
    return text;
}

std::optional<nlohmann::ordered_json> ParseJsonLimited(std::string_view text, int maxDepth, std::string& problem) {
    if (JsonNestingDepth(text) > maxDepth) {
        problem = "is nested too deeply";
        return std::nullopt;
    }
    // The last argument turns exceptions off, so a syntax error yields a discarded value.
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        problem = "is not JSON";
        return std::nullopt;
    }
    return parsed;
}

}  // namespace engine
