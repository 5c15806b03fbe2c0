// Which maker account the game belongs to (read through the game configuration).
#pragma once

enum class AccountTitle { Brindlewick = 0 };
