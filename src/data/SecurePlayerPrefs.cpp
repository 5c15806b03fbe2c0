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
        SecurityManager::Decrypt(stored, value);
    } catch (const SecureReadError& error) {
        constexpr std::string_view PREFIX = "Secure: ";
        std::string_view reason = error.what();
        if (reason.starts_with(PREFIX)) reason.remove_prefix(PREFIX.size());
        throw SecureReadError(std::string(PREFIX) + "cannot read \"" + std::string(key) + "\": " + std::string(reason));
    }
    return value;
}

}  // namespace

void SecurePlayerPrefs::SetInt(std::string_view key, int value, bool shouldEncrypt) {
    if (shouldEncrypt)
        PlayerPrefs::SetString(key, SecurityManager::Encrypt(value));
    else
        PlayerPrefs::SetInt(key, value);
}

void SecurePlayerPrefs::SetBool(std::string_view key, bool value, bool shouldEncrypt) { SetInt(key, value ? 1 : 0, shouldEncrypt); }

void SecurePlayerPrefs::SetFloat(std::string_view key, float value, bool shouldEncrypt) {
    if (shouldEncrypt)
        PlayerPrefs::SetString(key, SecurityManager::Encrypt(value));
    else
        PlayerPrefs::SetFloat(key, value);
}

void SecurePlayerPrefs::SetString(std::string_view key, std::string_view value, bool shouldEncrypt) {
    if (shouldEncrypt)
        PlayerPrefs::SetString(key, SecurityManager::Encrypt(value));
    else
        PlayerPrefs::SetString(key, value);
}

int SecurePlayerPrefs::GetInt(std::string_view key, int defaultValue, bool isEncrypted) {
    if (!PlayerPrefs::HasKey(key)) return defaultValue;
    return isEncrypted ? ReadEncrypted<int>(key) : PlayerPrefs::GetInt(key, defaultValue);
}

int SecurePlayerPrefs::GetInt(std::string_view key, bool isEncrypted) {
    if (!PlayerPrefs::HasKey(key)) return ABSENT_INT;
    return isEncrypted ? ReadEncrypted<int>(key) : PlayerPrefs::GetInt(key);
}

bool SecurePlayerPrefs::GetBool(std::string_view key, bool defaultValue, bool isEncrypted) {
    return GetInt(key, defaultValue ? 1 : 0, isEncrypted) == 1;
}

bool SecurePlayerPrefs::GetBool(std::string_view key, bool isEncrypted) { return GetInt(key, isEncrypted) == 1; }

float SecurePlayerPrefs::GetFloat(std::string_view key, float defaultValue, bool isEncrypted) {
    if (!PlayerPrefs::HasKey(key)) return defaultValue;
    return isEncrypted ? ReadEncrypted<float>(key) : PlayerPrefs::GetFloat(key, defaultValue);
}

float SecurePlayerPrefs::GetFloat(std::string_view key, bool isEncrypted) {
    if (!PlayerPrefs::HasKey(key)) return ABSENT_FLOAT;
    return isEncrypted ? ReadEncrypted<float>(key) : PlayerPrefs::GetFloat(key);
}

std::string SecurePlayerPrefs::GetString(std::string_view key, std::string_view defaultValue, bool isEncrypted) {
    if (!PlayerPrefs::HasKey(key)) return std::string(defaultValue);
    return isEncrypted ? ReadEncrypted<std::string>(key) : PlayerPrefs::GetString(key, defaultValue);
}

std::string SecurePlayerPrefs::GetString(std::string_view key, bool isEncrypted) {
    if (!PlayerPrefs::HasKey(key)) return std::string();
    return isEncrypted ? ReadEncrypted<std::string>(key) : PlayerPrefs::GetString(key);
}

bool SecurePlayerPrefs::HasKey(std::string_view key) { return PlayerPrefs::HasKey(key); }

void SecurePlayerPrefs::DeleteKey(std::string_view key) { PlayerPrefs::DeleteKey(key); }

void SecurePlayerPrefs::DeleteAll() { PlayerPrefs::DeleteAll(); }

bool SecurePlayerPrefs::Save() { return PlayerPrefs::Save(); }

}  // namespace Secure
