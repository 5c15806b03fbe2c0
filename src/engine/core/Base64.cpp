// Our own table-driven coder. Decoding is strict (OpenSSL's block coder is
// lenient: it trims white space, takes '=' anywhere as zero bits and always
// writes whole triples, so a damaged text would decode).
#include "engine/core/Base64.h"

#include <array>
#include <climits>
#include <cstdint>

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
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text((bytes.size() + 2) / 3 * 4, '=');
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    char* out = text.data();
    std::size_t left = bytes.size();
    for (; left >= 3; left -= 3, in += 3, out += 4) {
        const std::uint32_t bits = (std::uint32_t(in[0]) << 16) | (std::uint32_t(in[1]) << 8) | in[2];
        out[0] = ALPHABET[(bits >> 18) & 63];
        out[1] = ALPHABET[(bits >> 12) & 63];
        out[2] = ALPHABET[(bits >> 6) & 63];
        out[3] = ALPHABET[bits & 63];
    }
    if (left > 0) {
        // One or two bytes at the end: their sextets, the unused bits zero, then the padding.
        const std::uint32_t bits = (std::uint32_t(in[0]) << 16) | (left == 2 ? std::uint32_t(in[1]) << 8 : 0);
        out[0] = ALPHABET[(bits >> 18) & 63];
        out[1] = ALPHABET[(bits >> 12) & 63];
        if (left == 2) out[2] = ALPHABET[(bits >> 6) & 63];
    }
    return text;
}

// One pass with a table: each character is checked and decoded at once.
std::optional<std::size_t> Base64::DecodeInto(std::string_view text, unsigned char* out) {
    if (text.empty()) return 0;
    if (text.size() % 4 != 0 || text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    static const auto sextets = [] {
        std::array<std::int8_t, 256> table{};
        table.fill(-1);
        for (int c = 0; c < 256; ++c)
            if (IsAlphabet(static_cast<char>(c))) table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(SextetOf(static_cast<char>(c)));
        return table;
    }();
    auto sextet = [&](char c) { return sextets[static_cast<unsigned char>(c)]; };
    std::size_t padding = 0;
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    const std::size_t whole = text.size() / 4 - 1;  // quads before the last, which may hold the padding
    unsigned char* at = out;
    for (std::size_t quad = 0; quad < whole; ++quad) {
        const char* in = text.data() + quad * 4;
        const int a = sextet(in[0]), b = sextet(in[1]), c = sextet(in[2]), d = sextet(in[3]);
        if ((a | b | c | d) < 0) return std::nullopt;
        const std::uint32_t bits = (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6) | std::uint32_t(d);
        *at++ = static_cast<unsigned char>(bits >> 16);
        *at++ = static_cast<unsigned char>(bits >> 8);
        *at++ = static_cast<unsigned char>(bits);
    }
    const char* in = text.data() + whole * 4;
    const int a = sextet(in[0]);
    const int b = sextet(in[1]);
    const int c = padding == 2 ? 0 : sextet(in[2]);
    const int d = padding >= 1 ? 0 : sextet(in[3]);
    if ((a | b | c | d) < 0) return std::nullopt;
    // The last character before the padding carries bits that no byte uses
    // (four before "==", two before "="); an encoder writes them as zeros, so
    // anything else is a damaged text, and accepting it would let several
    // texts decode to one value.
    if ((padding == 2 && (b & 0x0f) != 0) || (padding == 1 && (c & 0x03) != 0)) return std::nullopt;
    const std::uint32_t bits = (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6) | std::uint32_t(d);
    *at++ = static_cast<unsigned char>(bits >> 16);
    if (padding < 2) *at++ = static_cast<unsigned char>(bits >> 8);
    if (padding < 1) *at++ = static_cast<unsigned char>(bits);
    return static_cast<std::size_t>(at - out);
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    std::string bytes(MaxDecodedSize(text), '\0');
    const std::optional<std::size_t> written = DecodeInto(text, reinterpret_cast<unsigned char*>(bytes.data()));
    if (!written) return std::nullopt;
    bytes.resize(*written);
    return bytes;
}

}  // namespace engine
