/*
 * Reads fault rules from text and finds the one that applies to a request path. Parsing splits the
 * text into a pattern and an action, and the pattern is kept unexamined beyond its leading slash;
 * it gets its meaning only when a path is matched against it. No state is kept between calls.
 */
#include "Faults.h"

#include <charconv>

namespace promo {

std::optional<FaultRule> ParseFaultRule(std::string_view text, std::string& problem) {
    // The first "=" splits the rule: "/version.json=status=500" gives the pattern "/version.json"
    // and the action "status=500". A pattern therefore cannot contain "=".
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0 || text.front() != '/') {
        problem = "a fault rule is /PATTERN=ACTION, not \"" + std::string(text) + "\"";
        return std::nullopt;
    }
    FaultRule rule;
    rule.pattern = std::string(text.substr(0, equals));
    const std::string_view action = text.substr(equals + 1);
    static constexpr std::pair<std::string_view, FaultKind> NAMES[] = {
        {"refuse", FaultKind::Refuse},     {"stall", FaultKind::Stall},       {"slow", FaultKind::Slow},
        {"reset", FaultKind::Reset},       {"truncate", FaultKind::Truncate}, {"garbage", FaultKind::Garbage},
        {"oversize", FaultKind::Oversize}, {"wrongpicture", FaultKind::WrongPicture}};
    for (const auto& [name, kind] : NAMES) {
        if (action == name) {
            rule.kind = kind;
            return rule;
        }
    }
    if (action.starts_with("status=")) {
        const std::string_view digits = action.substr(7);
        int status = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), status);
        // The end check rejects trailing text: "50x" parses as 50 but stops at the "x". An empty
        // number fails in from_chars.
        if (error == std::errc() && end == digits.data() + digits.size() && status >= 100 && status <= 599) {
            rule.kind = FaultKind::Status;
            rule.status = status;
            return rule;
        }
    }
    problem = "unknown fault action \"" + std::string(action) +
              "\" (refuse, stall, slow, status=N, reset, truncate, garbage, oversize, wrongpicture)";
    return std::nullopt;
}

bool PathMatches(std::string_view pattern, std::string_view path) {
    // Iterative glob with one backtrack point: linear enough for paths.
    std::size_t p = 0, s = 0, star = std::string_view::npos, mark = 0;
    while (s < path.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == path[s])) {
            ++p;
            ++s;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = s;
        } else if (star != std::string_view::npos) {
            // Mismatch after a star: let it take one more character and retry. For "/a*c" on
            // "/abcc" it takes "b", then "bc", and the last "c" matches.
            p = star + 1;
            s = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// The result points into the caller's vector, so it lasts only while that is unchanged. A broad
// pattern placed earlier hides narrower ones after it.
const FaultRule* FindFault(const std::vector<FaultRule>& rules, std::string_view path) {
    for (const FaultRule& rule : rules)
        if (PathMatches(rule.pattern, path)) return &rule;
    return nullptr;
}

}  // namespace promo
