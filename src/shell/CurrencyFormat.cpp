/*
 * Turns whole amounts into currency text: FromName finds the separators and symbol placement for a
 * culture name, and FormatCurrency applies them, without decimals.
 */
#include "shell/CurrencyFormat.h"

#include <array>

namespace shell {

// Names must match exactly, so "en-us" is not found. On false the caller's culture is left
// untouched.
bool CurrencyCulture::FromName(std::string_view name, CurrencyCulture& culture) {
    // Narrow no-break space, as French groups thousands and sets the symbol apart.
    static const std::string NNBSP = "\u202f";
    static const std::array<CurrencyCulture, 5> KNOWN{{
        {"en-US", "$", ",", true, false},
        {"en-GB", "\u00a3", ",", true, false},
        {"de-DE", "\u20ac", ".", false, true},
        {"fr-FR", "\u20ac", NNBSP, false, true},
        {"ja-JP", "\uffe5", ",", true, false},
    }};
    for (const auto& known : KNOWN) {
        if (known.name == name) {
            culture = known;
            return true;
        }
    }
    return false;
}

std::string FormatCurrency(long long value, const CurrencyCulture& culture) {
    const bool negative = value < 0;
    // Through unsigned so that the most negative value has a magnitude too.
    unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(value)
                                            : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever a multiple of three digits remains: 1234567 gets one before
        // the 2 and one before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += culture.groupSeparator;
        grouped += digits[i];
    }
    const std::string space = culture.spaceBeforeSymbol ? "\u00a0" : "";
    std::string text = culture.symbolFirst ? culture.symbol + grouped : grouped + space + culture.symbol;
    // The minus sign precedes the symbol too: -1234 in en-US becomes -$1,234.
    return negative ? "-" + text : text;
}

}  // namespace shell
