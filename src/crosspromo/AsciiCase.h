// Comparisons of the library's words (truth values, URL schemes, host names)
// that are case-insensitive in ASCII only, whatever the locale.
#pragma once

#include <cstddef>
#include <string_view>

namespace CrossPromoSDK {

inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// True when text is `lower` (given in lower case) in any case.
inline bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (LowerAscii(text[i]) != lower[i]) return false;
    return true;
}

inline bool StartsWithIgnoringCase(std::string_view text, std::string_view lower) {
    return text.size() >= lower.size() && EqualsIgnoringCase(text.substr(0, lower.size()), lower);
}

}  // namespace CrossPromoSDK
