// Base64 and the secure store's decrypt: a text decodes only when it is the
// one canonical encoding of its bytes, and a stored text either decrypts to
// a value or is refused with SecureReadError.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/SecurityManager.h"
#include "engine/core/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto bytes = engine::Base64::Decode(text)) {
        if (engine::Base64::Encode(*bytes) != text) std::abort();
    }
    if (engine::Base64::Decode(engine::Base64::Encode(text)) != std::string(text)) std::abort();

    static const Secure::SecuritySettings settings;
    try {
        const std::string value = Secure::SecurityManager::Decrypt(settings, text);
        if (!value.empty() && value.back() == '\0') std::abort();  // trailing padding is removed
    } catch (const Secure::SecureReadError&) {
    }
    return 0;
}
