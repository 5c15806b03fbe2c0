// The three texts that every encrypted stored value depends on. They are
// settings rather than code so that a build can supply its own; the defaults
// are the ones installed games have written with and must never change.
#pragma once

#include <string>
#include <string_view>

namespace Secure {

struct SecuritySettings {
    static constexpr std::string_view DEFAULT_PASSWORD_HASH = "Gv4%Wq9=Jd2+Xe7?Lb5~Ty8^Kf3&";
    static constexpr std::string_view DEFAULT_SALT_KEY = "Mz6+Pa1?Uc8=Rn3~Qs5^Wd0%Ye7&Bh4";
    static constexpr std::string_view DEFAULT_IV_KEY = "Kp7=Tx2?Hm9~Db4+";
    /// Length in bytes that the initialisation vector must have (one AES block).
    static constexpr std::size_t IV_LENGTH = 16;

    /// Pass phrase of the key derivation (PASSWORD_HASH), used as UTF-8 bytes.
    std::string passwordHash{DEFAULT_PASSWORD_HASH};
    /// Salt of the key derivation (SALT_KEY), used as bytes.
    std::string saltKey{DEFAULT_SALT_KEY};
    /// Initialisation vector (IV_KEY): exactly IV_LENGTH bytes.
    std::string ivKey{DEFAULT_IV_KEY};

    bool operator==(const SecuritySettings&) const = default;
};

}  // namespace Secure
