// Money as the player's culture writes it, whole units only: the cash labels.
#pragma once

#include <string>
#include <string_view>

namespace shell {

/// The parts of a culture's currency format the game uses.
struct CurrencyCulture {
    std::string name = "en-US";
    std::string symbol = "$";
    std::string groupSeparator = ",";
    bool symbolFirst = true;     // "$1,250" rather than "1.250 €"
    bool spaceBeforeSymbol = false;

    /// The culture of that name ("en-US", "en-GB", "de-DE", "fr-FR", "ja-JP"); false when unknown.
    static bool FromName(std::string_view name, CurrencyCulture& culture);
};

/// The value with no decimal places, grouped in thousands, with the culture's
/// symbol; a negative value gets a leading minus: "-$1,250".
std::string FormatCurrency(long long value, const CurrencyCulture& culture);

}  // namespace shell
