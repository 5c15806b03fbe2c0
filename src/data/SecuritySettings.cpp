// The salt and the vector are taken as ASCII bytes by the stored format, so a
// non-ASCII character there would silently give another key than other
// builds derive; the reader refuses it instead.
#include "data/SecuritySettings.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Secure {
namespace {

bool IsAscii(std::string_view text) {
    for (char c : text) {
        // Without the cast, a platform with signed char would read byte 0xC3 as -61 and let it
        // pass as ASCII.
        if (static_cast<unsigned char>(c) > 0x7F) return false;
    }
    return true;
}

// An absent member leaves `into` untouched, which is how a default survives; a present one must be
// a string, so a JSON null throws too.
void ReadMember(const nlohmann::json& block, std::string_view name, std::string& into) {
    const auto found = block.find(name);
    if (found == block.end()) return;
    if (!found->is_string()) {
        throw std::invalid_argument("Secure: setting \"" + std::string(name) + "\" of \"" +
                                    std::string(SecuritySettings::CONFIG_BLOCK) + "\" must be a string");
    }
    into = found->get<std::string>();
}

}  // namespace

void SecuritySettings::Validate() const {
    if (!IsAscii(saltKey)) throw std::invalid_argument("Secure: SALT_KEY must be ASCII");
    // The size counts bytes: 15 ASCII characters and a two-byte one come to 17 and fail on length,
    // while 14 and a two-byte one make 16 and fail only as non-ASCII.
    if (ivKey.size() != IV_LENGTH || !IsAscii(ivKey)) {
        throw std::invalid_argument("Secure: IV_KEY must be " + std::to_string(IV_LENGTH) + " ASCII characters, got " +
                                    std::to_string(ivKey.size()) + " bytes");
    }
}

SecuritySettings SecuritySettings::FromGameConfig(const nlohmann::json& config) {
    if (!config.is_object()) {
        throw std::invalid_argument("Secure: the game configuration is not a JSON object");
    }
    SecuritySettings settings;
    const auto block = config.find(CONFIG_BLOCK);
    if (block == config.end()) return settings;
    if (!block->is_object()) throw std::invalid_argument("Secure: \"" + std::string(CONFIG_BLOCK) + "\" must be an object");
    ReadMember(*block, CONFIG_PASSWORD_HASH, settings.passwordHash);
    ReadMember(*block, CONFIG_SALT_KEY, settings.saltKey);
    ReadMember(*block, CONFIG_IV_KEY, settings.ivKey);
    settings.Validate();
    return settings;
}

}  // namespace Secure
