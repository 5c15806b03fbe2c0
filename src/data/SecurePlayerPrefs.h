// The secure preference store: typed values in the engine's stored
// preferences, each kept either plain or as an encrypted text, as the caller's
// flag says. Stateless; every call goes to the store PlayerPrefs has attached.
#pragma once

#include <concepts>
#include <limits>
#include <string>
#include <string_view>

namespace Secure {

/// Static typed store over engine::PlayerPrefs. Main thread only.
///
/// The flag (`shouldEncrypt` on sets, `isEncrypted` on gets) must be the same
/// for the writer and every reader of a key. An encrypted read of a stored text
/// that cannot be read throws SecureReadError (naming the key) and changes nothing.
class SecurePlayerPrefs {
public:
    SecurePlayerPrefs() = delete;

    /// What GetInt and GetFloat without a default give for an absent key.
    static constexpr int ABSENT_INT = std::numeric_limits<int>::min();
    static constexpr float ABSENT_FLOAT = std::numeric_limits<float>::lowest();

    /// Plain integer, or the encrypted text of its decimal form.
    static void SetInt(std::string_view key, int value, bool shouldEncrypt);
    /// Stored as the integer 1 or 0, plain or encrypted.
    static void SetBool(std::string_view key, bool value, bool shouldEncrypt);
    /// Plain float, or the encrypted text of its general form (7 significant digits).
    static void SetFloat(std::string_view key, float value, bool shouldEncrypt);
    /// Plain text, or its encrypted text.
    static void SetString(std::string_view key, std::string_view value, bool shouldEncrypt);

    /// defaultValue when the key is absent; else the stored integer (plain) or the decrypted number.
    static int GetInt(std::string_view key, int defaultValue, bool isEncrypted);
    /// ABSENT_INT when the key is absent; else as above.
    static int GetInt(std::string_view key, bool isEncrypted);
    /// GetInt(key, defaultValue ? 1 : 0, isEncrypted) == 1.
    static bool GetBool(std::string_view key, bool defaultValue, bool isEncrypted);
    /// GetInt(key, isEncrypted) == 1.
    static bool GetBool(std::string_view key, bool isEncrypted);
    /// defaultValue when the key is absent; else the stored float (plain) or the decrypted number.
    static float GetFloat(std::string_view key, float defaultValue, bool isEncrypted);
    /// ABSENT_FLOAT when the key is absent; else as above.
    static float GetFloat(std::string_view key, bool isEncrypted);
    /// defaultValue when the key is absent; else the stored text (plain) or the decrypted text.
    static std::string GetString(std::string_view key, std::string_view defaultValue, bool isEncrypted);
    /// The empty text when the key is absent; else as above.
    static std::string GetString(std::string_view key, bool isEncrypted);

    // A default of another type would silently convert to the flag: GetInt(key, 5)
    // would read encrypted with no default. Such calls do not compile.
    template <class T>
        requires(!std::same_as<T, bool>)
    static int GetInt(std::string_view, T) = delete;
    template <class T>
        requires(!std::same_as<T, bool>)
    static float GetFloat(std::string_view, T) = delete;
    template <class T>
        requires(!std::same_as<T, bool>)
    static std::string GetString(std::string_view, T) = delete;

    /// Whether the store holds key, plain or encrypted (one slot either way).
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    /// Empties the store, plain entries included.
    static void DeleteAll();
    /// Asks the store to write itself to disk now; false if that failed.
    static bool Save();
};

}  // namespace Secure
