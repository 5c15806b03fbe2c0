// Which maker account the game belongs to (read through the game configuration).
#pragma once

namespace data {

enum class AccountTitle { Brindlewick = 0 };

}  // namespace data
