// The catalogue is unauthenticated and decides which store pages the game
// links to, so it is only taken over TLS; plain http is allowed for a
// development server on this machine.
#include "crosspromo/Constants.h"
#include "crosspromo/AsciiCase.h"

#include <arpa/inet.h>
#include <netinet/in.h>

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

struct Authority {
    std::string_view host;  ///< with the brackets of an IPv6 address
    std::string_view port;  ///< empty: the scheme's own
};

Authority SplitAuthority(std::string_view authority) {
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        const std::string_view rest = close == std::string_view::npos ? "" : authority.substr(close + 1);
        // "[::1" and "[::1]80" are no IPv6 host: the whole is left to fail as one.
        if (close == std::string_view::npos || (!rest.empty() && !rest.starts_with(':'))) return {authority, {}};
        return {authority.substr(0, close + 1), rest.empty() ? rest : rest.substr(1)};
    }
    const std::size_t colon = authority.find(':');
    if (colon == std::string_view::npos) return {authority, {}};
    return {authority.substr(0, colon), authority.substr(colon + 1)};
}

// The address of a bracketed IPv6 host ("[::1]", "[fe80::1%25eth0]" without its zone).
bool ReadIPv6(std::string_view host, in6_addr& address) {
    if (host.size() < 2 || !host.starts_with('[') || !host.ends_with(']')) return false;
    const std::string_view inside = host.substr(1, host.size() - 2);
    return inet_pton(AF_INET6, std::string(inside.substr(0, inside.find('%'))).c_str(), &address) == 1;
}

// A name the transport can look up (letters, digits, '-', '.', '_', or the bytes of an
// international name), or an IPv6 address: curl refuses the other characters before any request.
bool IsHost(std::string_view host) {
    in6_addr address{};
    if (host.starts_with('[')) return ReadIPv6(host, address);
    for (char c : host) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_';
        if (!plain && byte < 0x80) return false;
    }
    return !host.empty();
}

// Empty (the scheme's port) or a decimal 1 to 65535, leading zeros allowed as curl allows them.
bool IsPort(std::string_view port) {
    if (port.empty()) return true;
    if (port.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const std::size_t first = port.find_first_not_of('0');
    if (first == std::string_view::npos || port.size() - first > 5) return false;
    return std::stoul(std::string(port.substr(first))) <= 65535;
}

// A host name that starts with "127." ("127.0.0.1.example.org") is somebody's
// host on the network: only a whole IPv4 literal in 127.0.0.0/8 is loopback.
// Names are case-insensitive: the transport takes "LOCALHOST" too.
bool IsLoopback(std::string_view host) {
    if (EqualsIgnoringCase(host, "localhost")) return true;
    in6_addr address6{};
    if (host.starts_with('[')) return ReadIPv6(host, address6) && IN6_IS_ADDR_LOOPBACK(&address6);
    in_addr address{};
    const std::string text(host);
    return inet_pton(AF_INET, text.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

}  // namespace

const std::string& Constants::BASE_URL() { return BaseUrl(); }

std::string Constants::BaseURLProblem(std::string_view url) {
    auto problem = [url](const char* reason) {
        return std::string("catalogue base URL ") + reason + ": \"" + std::string(url) + "\"";
    };
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '?' || c == '#') return problem("holds a blank, control character, '?' or '#'");
    }
    // Schemes are case-insensitive, and the transport reads "HTTPS://" as https.
    const bool secure = StartsWithIgnoringCase(url, HTTPS);
    if (!secure && !StartsWithIgnoringCase(url, HTTP)) return problem("must start with https://");
    if (!url.ends_with('/')) return problem("must end with \"/\"");
    const std::string_view rest = url.substr(secure ? HTTPS.size() : HTTP.size());
    const std::string_view authority = rest.substr(0, rest.find('/'));
    // "http://127.0.0.1@example.org/" goes to example.org.
    if (authority.find('@') != std::string_view::npos) return problem("must not hold user information");
    const Authority parts = SplitAuthority(authority);
    if (parts.host.empty()) return problem("has no host");
    if (!IsHost(parts.host)) return problem("has a host that is neither a host name nor an IP address");
    if (!IsPort(parts.port)) return problem("has a port that is not a number from 1 to 65535");
    if (!secure && !IsLoopback(parts.host)) return problem("may use http only on loopback");
    return {};
}

void Constants::SetBaseURL(std::string url) {
    if (const std::string problem = BaseURLProblem(url); !problem.empty()) throw std::invalid_argument("CrossPromo: " + problem);
    for (std::size_t i = 0; url[i] != ':'; ++i) url[i] = LowerAscii(url[i]);
    BaseUrl() = std::move(url);
}

void Constants::ClearBaseURL() { BaseUrl().clear(); }

void Constants::LoadSettings(const nlohmann::json& config) {
    if (!config.is_object()) {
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
