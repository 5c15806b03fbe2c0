// The base URL is only ever joined with document names, so it must end with
// "/" and name a scheme the engine's web requests speak.
#include "crosspromo/Constants.h"

#include <stdexcept>

namespace CrossPromoSDK {
namespace {

std::string& BaseUrl() {
    static std::string url;
    return url;
}

}  // namespace

const std::string& Constants::BASE_URL() { return BaseUrl(); }

void Constants::SetBaseURL(std::string url) {
    const bool scheme = url.starts_with("https://") || url.starts_with("http://");
    const std::size_t schemeLength = url.starts_with("https://") ? 8 : 7;
    if (!scheme || url.size() <= schemeLength || !url.ends_with("/")) {
        throw std::invalid_argument("CrossPromo: the catalogue base URL must be an http(s) URL ending with \"/\": " + url);
    }
    BaseUrl() = std::move(url);
}

std::string Constants::VersionURL() { return BASE_URL() + "version.json"; }

std::string Constants::GenreQueryURL(GameGenreType genre) {
    return BASE_URL() + "crossPromos.json?orderBy=\"gameGenre\"&equalTo=" + std::to_string(static_cast<std::int32_t>(genre));
}

}  // namespace CrossPromoSDK
