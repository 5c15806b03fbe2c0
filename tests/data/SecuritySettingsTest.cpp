// The secure store's settings as the game's configuration data gives them:
// the shipped block equals the defaults, members override one by one, and a
// block that would derive another key by accident is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "data/SecurityManager.h"
#include "engine/core/GameDocument.h"
#include "data/SecuritySettings.h"

using Secure::SecuritySettings;

namespace {
nlohmann::json Json(const char* text) { return nlohmann::json::parse(text); }
}  // namespace

TEST(SecuritySettings, ShippedConfigurationKeepsTheDefaults) {
    const engine::GameDocument shipped = engine::GameDocument::Read(OUTPOST_SOURCE_DIR "/assets");
    ASSERT_TRUE(shipped.ok()) << shipped.problem;
    EXPECT_EQ(SecuritySettings::FromGameConfig(shipped.document), SecuritySettings{});
    // Without the block, the defaults too: earlier stored values stay readable.
    EXPECT_EQ(SecuritySettings::FromGameConfig(Json(R"({"product":{"name":"x"}})")), SecuritySettings{});
}

TEST(SecuritySettings, MembersOverrideOneByOne) {
    const SecuritySettings salt = SecuritySettings::FromGameConfig(Json(R"({"secureStore":{"saltKey":"another salt"}})"));
    EXPECT_EQ(salt.saltKey, "another salt");
    EXPECT_EQ(salt.passwordHash, SecuritySettings::DEFAULT_PASSWORD_HASH);
    EXPECT_EQ(salt.ivKey, SecuritySettings::DEFAULT_IV_KEY);

    const SecuritySettings all = SecuritySettings::FromGameConfig(Json(
        R"({"secureStore":{"passwordHash":"another pass phrase","saltKey":"another salt","ivKey":"0123456789abcdef"}})"));
    // The openssl answer for "1" under these settings (see SecurityManagerTest).
    EXPECT_EQ(Secure::SecurityManager::Encrypt(all, "1"), "W+1IebDkgBawVDD8Lt5HWg==");
}

TEST(SecuritySettings, MalformedConfigurationIsRefused) {
    for (const char* text : {"[]", "null", R"({"secureStore":"x"})", R"({"secureStore":{"ivKey":16}})",
                             R"({"secureStore":{"passwordHash":null}})", R"({"secureStore":{"ivKey":"short"}})",
                             R"({"secureStore":{"ivKey":"0123456789abcdefg"}})",
                             R"({"secureStore":{"ivKey":"0123456789abcd\u00e9"}})",
                             R"({"secureStore":{"saltKey":"s\u00e4lt"}})"}) {
        EXPECT_THROW(SecuritySettings::FromGameConfig(Json(text)), std::invalid_argument) << text;
    }
    // The pass phrase is taken as UTF-8, so any text will do.
    EXPECT_EQ(SecuritySettings::FromGameConfig(Json(R"({"secureStore":{"passwordHash":"p\u00e4ss"}})")).passwordHash, "p\xC3\xA4ss");
}
