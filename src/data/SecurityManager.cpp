// The derived key depends only on the pass phrase and salt, so it is derived
// once per settings value and kept per thread: the outputs are those of a
// fresh derivation, without 1000 HMAC rounds on every read of the store.
#include "data/SecurityManager.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Base64.h"

namespace Secure {
namespace {

SecuritySettings& CurrentSettings() {
    static SecuritySettings settings;
    return settings;
}

struct CachedKey {
    std::string passwordHash;
    std::string saltKey;
    SecurityManager::Key key;
    ~CachedKey() { OPENSSL_cleanse(key.data(), key.size()); }
};

// A build uses one settings value; tools and tests a few. The bound only
// keeps a caller that cycles through many from growing the cache.
constexpr std::size_t KEY_CACHE_SIZE = 8;

SecurityManager::Key CachedDerivedKey(const SecuritySettings& settings) {
    thread_local std::vector<CachedKey> cache;
    for (const CachedKey& entry : cache) {
        if (entry.passwordHash == settings.passwordHash && entry.saltKey == settings.saltKey) return entry.key;
    }
    if (cache.size() >= KEY_CACHE_SIZE) cache.erase(cache.begin());
    cache.push_back(CachedKey{settings.passwordHash, settings.saltKey, SecurityManager::DeriveKey(settings)});
    return cache.back().key;
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// One pass of AES-256-CBC over whole blocks, with OpenSSL's padding off in
// both directions: the zero padding is ours, and reads strip no padding.
std::string RunCipher(const SecuritySettings& settings, std::string_view input, bool encrypt) {
    settings.Validate();
    if (input.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw std::length_error("Secure: value too long for the cipher");
    }
    SecurityManager::Key key = CachedDerivedKey(settings);
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    const auto* iv = reinterpret_cast<const unsigned char*>(settings.ivKey.data());
    const bool ready = context && EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv, encrypt ? 1 : 0) == 1 &&
                       EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1;
    OPENSSL_cleanse(key.data(), key.size());
    if (!ready) throw std::runtime_error("Secure: the cipher could not be set up");
    std::string output(input.size(), '\0');
    int written = 0;
    int finalWritten = 0;
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    if (EVP_CipherUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) != 1 ||
        static_cast<std::size_t>(written + finalWritten) != input.size()) {
        throw std::runtime_error("Secure: the cipher failed");
    }
    return output;
}

// Bytes decrypted with other settings than the writer's are no UTF-8; as the
// rest of the game holds texts as UTF-8, each ill-formed part (a maximal
// subpart in Unicode's sense) becomes U+FFFD instead of reaching a caller.
std::string DecodeUtf8(std::string_view bytes) {
    static constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            text += static_cast<char>(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        if (length == 0) {
            text += REPLACEMENT;
            ++i;
            continue;
        }
        std::size_t taken = 1;
        while (taken < length && i + taken < bytes.size()) {
            const auto next = static_cast<unsigned char>(bytes[i + taken]);
            const unsigned char min = taken == 1 ? low : 0x80;
            const unsigned char max = taken == 1 ? high : 0xBF;
            if (next < min || next > max) break;
            ++taken;
        }
        if (taken == length) {
            text.append(bytes.substr(i, length));
        } else {
            text += REPLACEMENT;
        }
        i += taken;
    }
    return text;
}

}  // namespace

void SecurityManager::SetSettings(const SecuritySettings& settings) {
    settings.Validate();
    CurrentSettings() = settings;
}

const SecuritySettings& SecurityManager::Settings() { return CurrentSettings(); }

std::string SecurityManager::Encrypt(std::string_view plainText) { return Encrypt(CurrentSettings(), plainText); }

std::string SecurityManager::Encrypt(const SecuritySettings& settings, std::string_view plainText) {
    std::string padded(plainText);
    padded.resize((padded.size() + BLOCK_LENGTH - 1) / BLOCK_LENGTH * BLOCK_LENGTH, '\0');
    std::string cipherBytes = RunCipher(settings, padded, true);
    OPENSSL_cleanse(padded.data(), padded.size());
    return engine::Base64::Encode(cipherBytes);
}

std::string SecurityManager::Decrypt(std::string_view encryptedText) { return Decrypt(CurrentSettings(), encryptedText); }

std::string SecurityManager::Decrypt(const SecuritySettings& settings, std::string_view encryptedText) {
    const std::optional<std::string> cipherBytes = engine::Base64::Decode(encryptedText);
    if (!cipherBytes) throw SecureReadError("Secure: stored value is not valid Base64");
    if (cipherBytes->size() % BLOCK_LENGTH != 0) {
        throw SecureReadError("Secure: stored value holds " + std::to_string(cipherBytes->size()) +
                              " bytes, not a whole number of 16-byte blocks");
    }
    std::string plainBytes = RunCipher(settings, *cipherBytes, false);
    std::string text = DecodeUtf8(plainBytes);
    OPENSSL_cleanse(plainBytes.data(), plainBytes.size());
    const std::size_t end = text.find_last_not_of('\0');
    text.resize(end == std::string::npos ? 0 : end + 1);
    return text;
}

std::string SecurityManager::TextForm(int value) { return std::to_string(value); }

std::string SecurityManager::TextForm(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // %G with precision 7 is exactly the general format: it switches to the
    // exponent form below 1E-04 and from 1E+07, drops trailing zeros and
    // writes a signed exponent of at least two digits.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    return buffer;
}

long long SecurityManager::ParseInteger(std::string_view text, long long min, long long max) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars takes a leading minus itself; "+-1" or "--1" must not pass.
    const bool signedTwice = text.size() > digits.size() && !digits.empty() && digits.front() == '-';
    if (digits.empty() || signedTwice || error != std::errc() || end != digits.data() + digits.size()) {
        throw SecureReadError("Secure: stored value is not an integer");
    }
    if (value < min || value > max) throw SecureReadError("Secure: stored integer is out of range");
    return value;
}

namespace {

template <class T>
T ParseFloating(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
    const bool signedTwice = text.size() > digits.size() && !digits.empty() && digits.front() == '-';
    if (digits.empty() || signedTwice || error != std::errc() || end != digits.data() + digits.size()) {
        throw SecureReadError("Secure: stored value is not a number");
    }
    return value;
}

}  // namespace

float SecurityManager::ParseFloat(std::string_view text) { return ParseFloating<float>(text); }

double SecurityManager::ParseDouble(std::string_view text) { return ParseFloating<double>(text); }

SecurityManager::Key SecurityManager::DeriveKey(const SecuritySettings& settings) {
    Key key{};
    if (PKCS5_PBKDF2_HMAC(settings.passwordHash.data(), static_cast<int>(settings.passwordHash.size()),
                          reinterpret_cast<const unsigned char*>(settings.saltKey.data()),
                          static_cast<int>(settings.saltKey.size()), KEY_ITERATIONS, EVP_sha1(),
                          static_cast<int>(key.size()), key.data()) != 1) {
        throw std::runtime_error("Secure: key derivation failed");
    }
    return key;
}

}  // namespace Secure
