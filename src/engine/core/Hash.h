// The project's one SHA-1 helper. Picture cache validity compares its text
// with a catalogue's hash exactly, so the format (40 upper-case hex digits) is fixed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

/// SHA-1 of the bytes as 40 upper-case hexadecimal digits, no separators.
std::string Sha1Hex(std::span<const uint8_t> bytes);
/// SHA-1 of the text's bytes, as above.
std::string Sha1Hex(std::string_view text);

}  // namespace engine
