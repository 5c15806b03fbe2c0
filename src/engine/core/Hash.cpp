// SHA-1 through OpenSSL's EVP interface (the low-level SHA1() calls are
// deprecated in OpenSSL 3).
#include "engine/core/Hash.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace engine {

std::string Sha1Hex(std::span<const uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Only a failed allocation inside OpenSSL gets here. An empty or partial text could
    // compare equal to an empty catalogue hash, so it is an exception, never a result.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr) != 1 || length != 20)
        throw std::runtime_error("SHA-1 digest failed");
    static constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
    std::string text(2 * length, '0');
    for (unsigned int i = 0; i < length; ++i) {
        text[2 * i] = HEX_DIGITS[digest[i] >> 4];
        text[2 * i + 1] = HEX_DIGITS[digest[i] & 0x0F];
    }
    return text;
}

std::string Sha1Hex(std::string_view text) {
    return Sha1Hex(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace engine
