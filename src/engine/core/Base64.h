// Standard Base64 (RFC 4648 alphabet, with padding, no line breaks), strict on
// input so that a damaged text never decodes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Base64 {
public:
    Base64() = delete;

    /// The Base64 text of the bytes: padded, one line.
    static std::string Encode(std::string_view bytes);
    /// The length of Encode's text for that many bytes.
    static constexpr std::size_t EncodedSize(std::size_t bytes) { return (bytes + 2) / 3 * 4; }

    /// The bytes of a Base64 text; null unless the text is padded standard Base64
    /// with no white space (length a multiple of 4, '=' only at the end).
    static std::optional<std::string> Decode(std::string_view text);
    /// The same into `out`, which must hold MaxDecodedSize(text) bytes; the
    /// number of bytes written, or null as above (then `out` may hold a part).
    static std::optional<std::size_t> DecodeInto(std::string_view text, unsigned char* out);
    static std::size_t MaxDecodedSize(std::string_view text) { return text.size() / 4 * 3; }
};

}  // namespace engine
