// A request target split as the server reads it: the path with its %XX
// escapes decoded, and the query's parameters (also "+" as a space) in the
// order given.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace promo {

struct RequestTarget {
    std::string path;
    std::multimap<std::string, std::string> params;
};

/// "%41" is "A"; an escape that is not two hexadecimal digits stays as it is written.
std::string DecodePercent(std::string_view text, bool plusIsSpace);

/// Splits "/a%20b.json?x=1&y" into "/a b.json" and {x: 1, y: ""}.
RequestTarget SplitTarget(std::string_view target);

/// The target as a log line shows it: bytes that are not printable as \xNN, so a line stays one line.
std::string Printable(std::string_view target);

}  // namespace promo
