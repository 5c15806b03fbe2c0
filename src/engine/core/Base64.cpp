// EVP_DecodeBlock is lenient (it trims white space, takes '=' anywhere as
// zero bits and always writes whole triples), so the text is checked here
// first and the padding bytes are cut off afterwards.
#include "engine/core/Base64.h"

#include <openssl/evp.h>

#include <climits>

namespace engine {
namespace {

bool IsAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

int SextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : 63;
}

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    if (bytes.empty()) return {};
    // EVP_EncodeBlock takes an int length; stored values are tiny, but a
    // caller with a huge buffer gets it encoded in pieces of whole triples.
    constexpr std::size_t CHUNK = 3 * (1u << 20);
    // Written in place: the block coder adds a NUL after each piece, so one byte more is made room for.
    std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
    std::size_t length = 0;
    for (std::size_t offset = 0; offset < bytes.size(); offset += CHUNK) {
        const std::string_view piece = bytes.substr(offset, CHUNK);
        const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data() + length),
                                            reinterpret_cast<const unsigned char*>(piece.data()),
                                            static_cast<int>(piece.size()));
        length += static_cast<std::size_t>(written);
    }
    text.resize(length);
    return text;
}

std::optional<std::size_t> Base64::DecodeInto(std::string_view text, unsigned char* out) {
    if (text.empty()) return 0;
    if (text.size() % 4 != 0 || text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    std::size_t padding = 0;
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (!IsAlphabet(text[i])) return std::nullopt;
    }
    // The last character before the padding carries bits that no byte uses
    // (four before "==", two before "="); an encoder writes them as zeros, so
    // anything else is a damaged text, and accepting it would let several
    // texts decode to one value.
    if (padding > 0) {
        const int unused = padding == 2 ? 0x0f : 0x03;
        if ((SextetOf(text[text.size() - padding - 1]) & unused) != 0) return std::nullopt;
    }
    const int written = EVP_DecodeBlock(out, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0 || static_cast<std::size_t>(written) != MaxDecodedSize(text)) return std::nullopt;
    // The block coder counts the bytes that the padding stands for as zeros.
    return MaxDecodedSize(text) - padding;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    std::string bytes(MaxDecodedSize(text), '\0');
    const std::optional<std::size_t> written = DecodeInto(text, reinterpret_cast<unsigned char*>(bytes.data()));
    if (!written) return std::nullopt;
    bytes.resize(*written);
    return bytes;
}

}  // namespace engine
