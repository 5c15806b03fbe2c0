// Provider lists are matched entry by entry and exactly: an entry with a blank
// around it names no network, and the ads manager skips it.
#include "analytics/AdsProvider.h"

#include <array>

namespace AdsSDK {
namespace {

constexpr std::array<AdsProvider, 5> ALL_PROVIDERS = {AdsProvider::Admob, AdsProvider::Chartboost, AdsProvider::UnityAds,
                                                      AdsProvider::AppLovin, AdsProvider::FB};

}  // namespace

std::string_view AdsProviderName(AdsProvider provider) {
    switch (provider) {
        case AdsProvider::Admob: return "Admob";
        case AdsProvider::Chartboost: return "Chartboost";
        case AdsProvider::UnityAds: return "UnityAds";
        case AdsProvider::AppLovin: return "AppLovin";
        case AdsProvider::FB: return "FB";
    }
    return {};
}

std::optional<AdsProvider> AdsProviderFromName(std::string_view entry) {
    for (AdsProvider provider : ALL_PROVIDERS) {
        if (AdsProviderName(provider) == entry) return provider;
    }
    return std::nullopt;
}

std::vector<std::string_view> SplitProviderList(std::string_view list) {
    std::vector<std::string_view> entries;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        if (comma == std::string_view::npos) {
            entries.push_back(list.substr(start));
            return entries;
        }
        entries.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
}

}  // namespace AdsSDK
