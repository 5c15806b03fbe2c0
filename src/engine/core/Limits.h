// The bounds every part of the engine holds outside data to, in one place.
#pragma once

#include <cstddef>

namespace engine {

/// The most the game reads of any one document: a text resource, the game's
/// settings, a web answer's body unless the web settings say otherwise.
inline constexpr std::size_t MAX_DOCUMENT_BYTES = 8 * 1024 * 1024;

}  // namespace engine
