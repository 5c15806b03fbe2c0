// Which maker account the game belongs to (read through the game configuration).
#pragma once

namespace AdsSDK {

enum class AccountTitle { Brindlewick = 0 };

}  // namespace AdsSDK
