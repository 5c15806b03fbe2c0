// The derived key depends only on the pass phrase and salt, so it is derived
// once per settings value and kept per thread, with cipher contexts set up
// for it: the outputs are those of a fresh derivation and a fresh context,
// without 1000 HMAC rounds and a key schedule on every read of the store.
#include "data/SecurityManager.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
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

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// The key with a cipher context per direction whose key schedule is set up
// once; a value only restarts one with the IV.
struct CachedKey {
    std::string passwordHash;
    std::string saltKey;
    std::string ivKey;  // checked (Validate) when the entry was made
    SecurityManager::Key key;
    CipherContext encrypt;
    CipherContext decrypt;
    CachedKey() = default;
    CachedKey(CachedKey&&) = default;
    CachedKey& operator=(CachedKey&&) = default;
    ~CachedKey() { OPENSSL_cleanse(key.data(), key.size()); }
};

// A build uses one settings value; tools and tests a few. The bound only
// keeps a caller that cycles through many from growing the cache.
constexpr std::size_t KEY_CACHE_SIZE = 8;

CachedKey& CachedCipher(const SecuritySettings& settings) {
    thread_local std::vector<CachedKey> cache;
    for (CachedKey& entry : cache) {
        if (entry.passwordHash == settings.passwordHash && entry.saltKey == settings.saltKey &&
            entry.ivKey == settings.ivKey)
            return entry;
    }
    settings.Validate();
    CachedKey entry;
    entry.passwordHash = settings.passwordHash;
    entry.saltKey = settings.saltKey;
    entry.ivKey = settings.ivKey;
    entry.key = SecurityManager::DeriveKey(settings);
    entry.encrypt.reset(EVP_CIPHER_CTX_new());
    entry.decrypt.reset(EVP_CIPHER_CTX_new());
    // Padding off in both directions: the zero padding is ours, and reads strip no padding.
    const bool ready =
        entry.encrypt && entry.decrypt &&
        EVP_CipherInit_ex(entry.encrypt.get(), EVP_aes_256_cbc(), nullptr, entry.key.data(), nullptr, 1) == 1 &&
        EVP_CIPHER_CTX_set_padding(entry.encrypt.get(), 0) == 1 &&
        EVP_CipherInit_ex(entry.decrypt.get(), EVP_aes_256_cbc(), nullptr, entry.key.data(), nullptr, 0) == 1 &&
        EVP_CIPHER_CTX_set_padding(entry.decrypt.get(), 0) == 1;
    if (!ready) throw std::runtime_error("Secure: the cipher could not be set up");
    if (cache.size() >= KEY_CACHE_SIZE) cache.erase(cache.begin());
    cache.push_back(std::move(entry));
    return cache.back();
}

// One pass of AES-256-CBC over whole blocks, into `out` (as long as the input). The settings
// are checked when their key is first cached.
void RunCipher(const SecuritySettings& settings, std::string_view input, bool encrypt, unsigned char* out) {
    if (input.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw std::length_error("Secure: value too long for the cipher");
    }
    CachedKey& cached = CachedCipher(settings);
    EVP_CIPHER_CTX* context = encrypt ? cached.encrypt.get() : cached.decrypt.get();
    const auto* iv = reinterpret_cast<const unsigned char*>(settings.ivKey.data());
    if (EVP_CipherInit_ex(context, nullptr, nullptr, nullptr, iv, -1) != 1)
        throw std::runtime_error("Secure: the cipher could not be set up");
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(context, out, &written, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context, out + written, &finalWritten) != 1 ||
        static_cast<std::size_t>(written + finalWritten) != input.size()) {
        throw std::runtime_error("Secure: the cipher failed");
    }
}

/// Room for a cipher pass: on the stack for the short values the store mostly holds. A buffer
/// that held plain text is cleared when it goes; cipher text is no secret.
class CipherBuffer {
public:
    enum class Holds { Plain, Cipher };
    CipherBuffer(std::size_t size, Holds holds) : size_(size), plain_(holds == Holds::Plain) {
        if (size > sizeof small_) large_.resize(size);
    }
    ~CipherBuffer() {
        if (plain_) OPENSSL_cleanse(data(), size_);
    }
    CipherBuffer(const CipherBuffer&) = delete;
    CipherBuffer& operator=(const CipherBuffer&) = delete;
    unsigned char* data() { return size_ > sizeof small_ ? large_.data() : small_; }
    std::string_view view() { return {reinterpret_cast<const char*>(data()), size_}; }

private:
    std::size_t size_;
    bool plain_;
    unsigned char small_[64];
    std::vector<unsigned char> large_;
};

// Bytes decrypted with other settings than the writer's are no UTF-8; as the
// rest of the game holds texts as UTF-8, each ill-formed part (a maximal
// subpart in Unicode's sense) becomes U+FFFD instead of reaching a caller.
std::string DecodeUtf8(std::string_view bytes) {
    static constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(bytes);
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
    // Zero padding to whole blocks, in a buffer on the stack for short values (cleared after).
    CipherBuffer padded(PaddedLength(plainText.size()), CipherBuffer::Holds::Plain);
    std::copy(plainText.begin(), plainText.end(), padded.data());
    std::fill(padded.data() + plainText.size(), padded.data() + padded.view().size(), 0);
    CipherBuffer cipherBytes(padded.view().size(), CipherBuffer::Holds::Cipher);
    RunCipher(settings, padded.view(), true, cipherBytes.data());
    return engine::Base64::Encode(cipherBytes.view());
}

std::string SecurityManager::Decrypt(std::string_view encryptedText) { return Decrypt(CurrentSettings(), encryptedText); }

std::string SecurityManager::Decrypt(const SecuritySettings& settings, std::string_view encryptedText) {
    CipherBuffer decoded(engine::Base64::MaxDecodedSize(encryptedText), CipherBuffer::Holds::Cipher);
    const std::optional<std::size_t> size = engine::Base64::DecodeInto(encryptedText, decoded.data());
    if (!size) throw SecureReadError("Secure: stored value is not valid Base64");
    if (*size % BLOCK_LENGTH != 0) {
        throw SecureReadError("Secure: stored value holds " + std::to_string(*size) +
                              " bytes, not a whole number of 16-byte blocks");
    }
    const std::string_view cipherBytes = decoded.view().substr(0, *size);
    CipherBuffer plainBytes(cipherBytes.size(), CipherBuffer::Holds::Plain);
    RunCipher(settings, cipherBytes, false, plainBytes.data());
    // The zero padding goes before the text is decoded: a zero byte is never part of a
    // longer sequence, so this is the same as stripping it after.
    const std::string_view bytes = plainBytes.view();
    const std::size_t end = bytes.find_last_not_of('\0');
    return DecodeUtf8(bytes.substr(0, end == std::string_view::npos ? 0 : end + 1));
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
