// The store adds nothing but the choice between plain and encrypted: keys
// stay in clear, so an encrypted and a plain entry of one key share a slot.
#include "data/SecurePlayerPrefs.h"

#include "data/SecurityManager.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Secure {
namespace {

using engine::PlayerPrefs;

// The decrypted value of an existing key; a failure names the key (never the value).
template <class T>
T ReadEncrypted(std::string_view key) {
    // A value of another kind reads as the empty text, which no number read accepts.
    const std::string stored = PlayerPrefs::GetString(key);
    T value{};
    try {
        // The type of value picks the Decrypt overload. Only SecureReadError is caught below, so a
        // std::runtime_error from the cipher itself passes through without the key's name.
        SecurityManager::Decrypt(stored, value);
    } catch (const SecureReadError& error) {
        // The prefix is cut from the inner message so that it does not appear twice: "Secure:
        // stored value is not an integer" under the key "coins" becomes "Secure: cannot read
        // "coins": stored value is not an integer".
        constexpr std::string_view PREFIX = "Secure: ";
        std::string_view reason = error.what();
        if (reason.starts_with(PREFIX)) reason.remove_prefix(PREFIX.size());
        throw SecureReadError(std::string(PREFIX) + "cannot read \"" + std::string(key) + "\": " + std::string(reason));
    }
    return value;
}

// These overloads let the Write and Read templates reach the PlayerPrefs call that matches T, so
// the choice is made at compile time.
void WritePlain(std::string_view key, int value) { PlayerPrefs::SetInt(key, value); }
void WritePlain(std::string_view key, float value) { PlayerPrefs::SetFloat(key, value); }
void WritePlain(std::string_view key, std::string_view value) { PlayerPrefs::SetString(key, value); }

int ReadPlain(std::string_view key, int fallback) { return PlayerPrefs::GetInt(key, fallback); }
float ReadPlain(std::string_view key, float fallback) { return PlayerPrefs::GetFloat(key, fallback); }
std::string ReadPlain(std::string_view key, const std::string& fallback) { return PlayerPrefs::GetString(key, fallback); }

template <class T>
void Write(std::string_view key, const T& value, bool shouldEncrypt) {
    // Encrypted numbers are stored as text, so an encrypted write turns the key's entry into a
    // string whatever T is.
    if (shouldEncrypt)
        PlayerPrefs::SetString(key, SecurityManager::Encrypt(value));
    else
        WritePlain(key, value);
}

// `absent` for a missing key; a plain slot of another kind reads as `plainFallback`.
template <class T>
T Read(std::string_view key, const T& absent, const T& plainFallback, bool isEncrypted) {
    // Checked first because a missing key would otherwise read as empty text, which makes an
    // encrypted number read throw instead of giving the default.
    if (!PlayerPrefs::HasKey(key)) return absent;
    return isEncrypted ? ReadEncrypted<T>(key) : ReadPlain(key, plainFallback);
}

}  // namespace

void SecurePlayerPrefs::SetInt(std::string_view key, int value, bool shouldEncrypt) { Write(key, value, shouldEncrypt); }
// Sharing the integer form means a flag written here can also be read with GetInt, as 1 or 0.
void SecurePlayerPrefs::SetBool(std::string_view key, bool value, bool shouldEncrypt) { SetInt(key, value ? 1 : 0, shouldEncrypt); }
void SecurePlayerPrefs::SetFloat(std::string_view key, float value, bool shouldEncrypt) { Write(key, value, shouldEncrypt); }
void SecurePlayerPrefs::SetString(std::string_view key, std::string_view value, bool shouldEncrypt) {
    Write(key, value, shouldEncrypt);
}

int SecurePlayerPrefs::GetInt(std::string_view key, int defaultValue, bool isEncrypted) {
    // The default serves both cases: with 5, a missing key and a plain entry of another kind both
    // give 5.
    return Read(key, defaultValue, defaultValue, isEncrypted);
}
// Here the two cases differ: a missing key gives ABSENT_INT, while a plain entry holding text
// gives 0.
int SecurePlayerPrefs::GetInt(std::string_view key, bool isEncrypted) { return Read(key, ABSENT_INT, 0, isEncrypted); }

bool SecurePlayerPrefs::GetBool(std::string_view key, bool defaultValue, bool isEncrypted) {
    // Only exactly 1 is true, so a stored 2 reads as false even when the default is true.
    return GetInt(key, defaultValue ? 1 : 0, isEncrypted) == 1;
}
// A missing key arrives as ABSENT_INT, which is not 1, so it reads as false.
bool SecurePlayerPrefs::GetBool(std::string_view key, bool isEncrypted) { return GetInt(key, isEncrypted) == 1; }

float SecurePlayerPrefs::GetFloat(std::string_view key, float defaultValue, bool isEncrypted) {
    return Read(key, defaultValue, defaultValue, isEncrypted);
}
float SecurePlayerPrefs::GetFloat(std::string_view key, bool isEncrypted) { return Read(key, ABSENT_FLOAT, 0.0f, isEncrypted); }

std::string SecurePlayerPrefs::GetString(std::string_view key, std::string_view defaultValue, bool isEncrypted) {
    // The copy makes Read deduce T as std::string, so the result owns its text; with a string_view
    // no ReadPlain overload would match.
    const std::string fallback(defaultValue);
    return Read(key, fallback, fallback, isEncrypted);
}
std::string SecurePlayerPrefs::GetString(std::string_view key, bool isEncrypted) {
    // A missing key and a stored empty text look the same to the caller; HasKey tells them apart.
    return Read(key, std::string(), std::string(), isEncrypted);
}

// Nothing is decrypted here, so true does not promise that an encrypted read of the key will
// succeed.
bool SecurePlayerPrefs::HasKey(std::string_view key) { return PlayerPrefs::HasKey(key); }

void SecurePlayerPrefs::DeleteKey(std::string_view key) { PlayerPrefs::DeleteKey(key); }

// The values Profile keeps live in the same PlayerPrefs, so they go too and read as their defaults
// afterwards, without CashChanged being raised.
void SecurePlayerPrefs::DeleteAll() { PlayerPrefs::DeleteAll(); }

bool SecurePlayerPrefs::Save() { return PlayerPrefs::Save(); }

}  // namespace Secure
