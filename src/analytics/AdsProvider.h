// The ad networks that provider lists name; the values go to analytics.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace AdsSDK {

enum class AdsProvider { Admob = 0, Chartboost = 1, UnityAds = 2, AppLovin = 3, FB = 4 };

/// The provider's name as provider lists write it ("Admob", "Chartboost", "UnityAds", "AppLovin", "FB").
std::string_view AdsProviderName(AdsProvider provider);

/// The provider an entry names, compared exactly (case and blanks included); null for any other text.
std::optional<AdsProvider> AdsProviderFromName(std::string_view entry);

/// A provider list split at every comma, empty entries kept: "a,,b" gives three entries, "" one.
std::vector<std::string_view> SplitProviderList(std::string_view list);

}  // namespace AdsSDK
