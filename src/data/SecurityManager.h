// The cipher of the secure preference store: a text becomes the Base64 text of
// its zero-padded AES-256-CBC encryption and back. This is a stored format of
// installed games; see the known-answer table in tests/data before changing it.
#pragma once

#include <array>
#include <concepts>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "data/SecuritySettings.h"
#include "engine/core/Base64.h"

namespace Secure {

/// A stored value that cannot be read: not Base64, not whole cipher blocks,
/// or (for a number read) a decrypted text that is not a number.
class SecureReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SecurityManager {
public:
    SecurityManager() = delete;

    static constexpr int KEY_ITERATIONS = 1000;
    static constexpr std::size_t KEY_LENGTH = 32;
    static constexpr std::size_t BLOCK_LENGTH = 16;
    /// A value's bytes are zero-padded to whole cipher blocks: the length they come to.
    static constexpr std::size_t PaddedLength(std::size_t bytes) { return (bytes + BLOCK_LENGTH - 1) / BLOCK_LENGTH * BLOCK_LENGTH; }
    /// The length of the stored text (the Base64 of those blocks) of a value of `bytes` bytes.
    static constexpr std::size_t StoredTextLength(std::size_t bytes) { return engine::Base64::EncodedSize(PaddedLength(bytes)); }
    using Key = std::array<unsigned char, KEY_LENGTH>;

    /// Replaces the settings used by the calls without explicit settings.
    /// Main thread, before the store is first used; throws std::invalid_argument for settings that fail Validate.
    static void SetSettings(const SecuritySettings& settings);
    /// The settings in use (the defaults unless SetSettings replaced them).
    static const SecuritySettings& Settings();

    /// The stored text for a text (its UTF-8 bytes); the empty text gives the empty text.
    static std::string Encrypt(std::string_view plainText);
    static std::string Encrypt(const char* plainText) { return Encrypt(std::string_view(plainText)); }
    static std::string Encrypt(const std::string& plainText) { return Encrypt(std::string_view(plainText)); }
    /// Encrypt of the value's text form (see TextForm).
    static std::string Encrypt(int value) { return Encrypt(TextForm(value)); }
    static std::string Encrypt(float value) { return Encrypt(TextForm(value)); }
    static std::string Encrypt(bool value) { return Encrypt(TextForm(value)); }
    /// The same with explicit settings (tools, tests); throws std::invalid_argument for settings that fail Validate.
    static std::string Encrypt(const SecuritySettings& settings, std::string_view plainText);

    /// The text held in a stored text, trailing U+0000 removed; throws SecureReadError if it cannot be read.
    static std::string Decrypt(std::string_view encryptedText);
    static std::string Decrypt(const SecuritySettings& settings, std::string_view encryptedText);
    /// Sets value to the text held in encryptedText; throws SecureReadError (value untouched) if unreadable.
    static void Decrypt(std::string_view encryptedText, std::string& value) { value = Decrypt(encryptedText); }
    /// Sets value to the number held in encryptedText. Integer and floating types are read from the
    /// text; a type that cannot come from a text gets its zero value. Throws SecureReadError (value
    /// untouched) when the text is unreadable or not a number of that type.
    template <class T>
        requires(!std::is_const_v<T> && std::is_default_constructible_v<T>)
    static void Decrypt(std::string_view encryptedText, T& value);

    /// Text form of an integer: optional minus sign and digits, no grouping.
    static std::string TextForm(int value);
    /// Text form of a float: at most 7 significant digits, fixed-point for decimal exponents -4..6,
    /// else mantissa, 'E', sign and at least two exponent digits ("1.234568E+07").
    static std::string TextForm(float value);
    /// Text form of a truth value: the integer 1 or 0.
    static std::string TextForm(bool value) { return value ? "1" : "0"; }

    /// The integer in a text (optional sign, decimal digits) if it lies in [min, max]; else SecureReadError.
    static long long ParseInteger(std::string_view text, long long min, long long max);
    /// The float in a text as TextForm writes it (also plain decimals); else SecureReadError.
    static float ParseFloat(std::string_view text);
    static double ParseDouble(std::string_view text);

    /// PBKDF2-HMAC-SHA1 of the settings' pass phrase and salt, derived anew (the calls above cache it).
    static Key DeriveKey(const SecuritySettings& settings);
};

template <class T>
    requires(!std::is_const_v<T> && std::is_default_constructible_v<T>)
void SecurityManager::Decrypt(std::string_view encryptedText, T& value) {
    static_assert(!std::is_same_v<T, bool>, "truth values are stored as the integers 1 and 0: read an int");
    const std::string text = Decrypt(encryptedText);
    if constexpr (std::is_integral_v<T>) {
        constexpr long long LOW = static_cast<long long>(std::numeric_limits<T>::min());
        constexpr long long HIGH = static_cast<unsigned long long>(std::numeric_limits<T>::max()) >
                                           static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                                       ? std::numeric_limits<long long>::max()
                                       : static_cast<long long>(std::numeric_limits<T>::max());
        value = static_cast<T>(ParseInteger(text, LOW, HIGH));
    } else if constexpr (std::is_same_v<T, float>) {
        value = ParseFloat(text);
    } else if constexpr (std::is_floating_point_v<T>) {
        value = static_cast<T>(ParseDouble(text));
    } else {
        value = T{};
    }
}

}  // namespace Secure
