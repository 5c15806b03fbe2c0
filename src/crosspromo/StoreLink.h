// Store links of promoted games. The application identifier comes from an
// unauthenticated catalogue, so it is only ever put into a link when it has
// the store's own form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace CrossPromoSDK {

inline constexpr std::string_view STORE_LINK_PREFIX = "market://details?id=";
inline constexpr const char* AD_DATA_NULL_LOG = "Ad Data Null in OnClickAd";

/// The store's form of an application identifier: two or more dot-separated parts, each a letter
/// followed by letters, digits or underscores; at most 150 characters.
bool IsApplicationIdentifier(std::string_view id);
/// "market://details?id=" + id, or nothing (with a warning in the log) when id is not an application identifier.
std::optional<std::string> StoreLink(std::string_view id);
/// Opens a link made by StoreLink, when there is one.
void OpenStoreLink(const std::optional<std::string>& link);

}  // namespace CrossPromoSDK
