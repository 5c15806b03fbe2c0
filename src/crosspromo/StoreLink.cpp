/*
 * Turns an application identifier into a store link and opens it; an identifier that fails the
 * form check yields an empty optional, which OpenStoreLink ignores, so the two calls can be
 * chained without a test between them.
 */
#include "crosspromo/StoreLink.h"

#include "engine/app/Application.h"
#include "engine/core/Debug.h"

namespace CrossPromoSDK {
namespace {

constexpr std::size_t MAX_IDENTIFIER = 150;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsApplicationIdentifier(std::string_view id) {
    if (id.empty() || id.size() > MAX_IDENTIFIER) return false;
    int parts = 0;
    bool partStart = true;
    for (char c : id) {
        if (c == '.') {
            if (partStart) return false;  // empty part
            partStart = true;
            continue;
        }
        if (partStart) {
            if (!IsLetter(c)) return false;
            partStart = false;
            ++parts;
            continue;
        }
        if (!IsLetter(c) && !IsDigit(c) && c != '_') return false;
    }
    // A part still waiting for its first letter means a trailing dot, so "com." fails here, as
    // does "com" with one part; "com.game_2" has two and passes.
    return !partStart && parts >= 2;
}

std::optional<std::string> StoreLink(std::string_view id) {
    if (!IsApplicationIdentifier(id)) {
        // Cut to the length limit so that an oversized identifier cannot flood the log.
        engine::Debug::LogWarning("CrossPromo: not an application identifier, no store link: \"" + std::string(id.substr(0, MAX_IDENTIFIER)) + "\"");
        return std::nullopt;
    }
    return std::string(STORE_LINK_PREFIX) + std::string(id);
}

void OpenStoreLink(const std::optional<std::string>& link) {
    if (link) engine::Application::OpenURL(*link);
}

}  // namespace CrossPromoSDK
