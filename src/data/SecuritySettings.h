// The three texts that every encrypted stored value depends on. They are
// settings rather than code so that a build can supply its own (the
// "secureStore" block of game.json); the defaults are the ones installed games
// have written with, and changing them makes every earlier encrypted value unreadable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Secure {

struct SecuritySettings {
    static constexpr std::string_view DEFAULT_PASSWORD_HASH = "Gv4%Wq9=Jd2+Xe7?Lb5~Ty8^Kf3&";
    static constexpr std::string_view DEFAULT_SALT_KEY = "Mz6+Pa1?Uc8=Rn3~Qs5^Wd0%Ye7&Bh4";
    static constexpr std::string_view DEFAULT_IV_KEY = "Kp7=Tx2?Hm9~Db4+";
    /// Length in bytes that the initialisation vector must have (one AES block).
    static constexpr std::size_t IV_LENGTH = 16;

    /// The block of the game's configuration data that holds the settings, and its members.
    static constexpr std::string_view CONFIG_BLOCK = "secureStore";
    static constexpr std::string_view CONFIG_PASSWORD_HASH = "passwordHash";
    static constexpr std::string_view CONFIG_SALT_KEY = "saltKey";
    static constexpr std::string_view CONFIG_IV_KEY = "ivKey";

    /// Pass phrase of the key derivation (PASSWORD_HASH), used as UTF-8 bytes.
    std::string passwordHash{DEFAULT_PASSWORD_HASH};
    /// Salt of the key derivation (SALT_KEY): ASCII.
    std::string saltKey{DEFAULT_SALT_KEY};
    /// Initialisation vector (IV_KEY): exactly IV_LENGTH ASCII characters.
    std::string ivKey{DEFAULT_IV_KEY};

    bool operator==(const SecuritySettings&) const = default;

    /// Throws std::invalid_argument when the salt is not ASCII or the vector not IV_LENGTH ASCII characters.
    void Validate() const;

    /// The settings in the game's configuration data (the game document's blocks): the members of
    /// its "secureStore" block, each one that is absent (or the whole block) taking its default.
    /// Throws std::invalid_argument when the data is not a JSON object, the block is not an object,
    /// a member is not a string, or the values fail Validate.
    static SecuritySettings FromGameConfig(const nlohmann::json& gameConfig);
};

}  // namespace Secure
