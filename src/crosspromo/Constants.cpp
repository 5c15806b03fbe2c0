// The catalogue is unauthenticated and decides which store pages the game
// links to, so it is only taken over TLS; plain http is allowed for a
// development server on this machine.
#include "crosspromo/Constants.h"

#include <arpa/inet.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace CrossPromoSDK {
namespace {

std::string& BaseUrl() {
    static std::string url;
    return url;
}

constexpr std::string_view HTTPS = "https://";
constexpr std::string_view HTTP = "http://";

// The host of an authority ("host", "host:port", "[::1]:port"), or empty when malformed.
std::string_view HostOf(std::string_view authority) {
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return {};
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) return {};
        return authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

// A host name that starts with "127." ("127.0.0.1.example.org") is somebody's
// host on the network: only a whole IPv4 literal in 127.0.0.0/8 is loopback.
bool IsLoopback(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    in_addr address{};
    const std::string text(host);
    return inet_pton(AF_INET, text.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

[[noreturn]] void Refuse(const std::string& url, const char* reason) {
    throw std::invalid_argument(std::string("CrossPromo: catalogue base URL ") + reason + ": \"" + url + "\"");
}

}  // namespace

const std::string& Constants::BASE_URL() { return BaseUrl(); }

void Constants::SetBaseURL(std::string url) {
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '?' || c == '#') Refuse(url, "holds a blank, control character, '?' or '#'");
    }
    const bool secure = url.starts_with(HTTPS);
    if (!secure && !url.starts_with(HTTP)) Refuse(url, "must start with https://");
    if (!url.ends_with('/')) Refuse(url, "must end with \"/\"");
    const std::string_view rest = std::string_view(url).substr(secure ? HTTPS.size() : HTTP.size());
    const std::string_view authority = rest.substr(0, rest.find('/'));
    // "http://127.0.0.1@example.org/" goes to example.org.
    if (authority.find('@') != std::string_view::npos) Refuse(url, "must not hold user information");
    const std::string_view host = HostOf(authority);
    if (host.empty()) Refuse(url, "has no host");
    if (!secure && !IsLoopback(host)) Refuse(url, "may use http only on loopback");
    BaseUrl() = std::move(url);
}

void Constants::ClearBaseURL() { BaseUrl().clear(); }

void Constants::LoadSettings(std::string_view gameConfigText) {
    const nlohmann::json config = nlohmann::json::parse(gameConfigText, nullptr, false);
    if (config.is_discarded() || !config.is_object()) {
        throw std::invalid_argument("CrossPromo: the game configuration is not a JSON object");
    }
    const auto block = config.find(CONFIG_BLOCK);
    if (block == config.end()) return;
    if (!block->is_object()) throw std::invalid_argument("CrossPromo: \"" + std::string(CONFIG_BLOCK) + "\" must be an object");
    const auto url = block->find(CONFIG_BASE_URL);
    if (url == block->end()) return;
    if (!url->is_string()) throw std::invalid_argument("CrossPromo: \"" + std::string(CONFIG_BASE_URL) + "\" must be a string");
    SetBaseURL(url->get<std::string>());
}

std::string Constants::VersionURL() { return BASE_URL() + "version.json"; }

std::string Constants::GenreQueryURL(GameGenreType genre) {
    return BASE_URL() + "crossPromos.json?orderBy=\"gameGenre\"&equalTo=" + std::to_string(static_cast<std::int32_t>(genre));
}

}  // namespace CrossPromoSDK
