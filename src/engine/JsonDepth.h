// How deeply a JSON text nests, counted without parsing it: documents from
// outside are refused before a parser or a copy could recurse without bound.
#pragma once

#include <string_view>

namespace engine {

/// The deepest nesting of arrays and objects in the text; brackets inside strings do not count.
int JsonNestingDepth(std::string_view text);

}  // namespace engine
