// The secure store over the engine's stored preferences: what each flag
// stores, the absent values, and reads that fail without touching the store.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>

#include "data/SecurePlayerPrefs.h"
#include "data/SecurityManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "support/EngineFixture.h"

using engine::PlayerPrefs;
using engine::PrefsKind;
using engine::PrefsStore;
using Secure::SecurePlayerPrefs;
using Secure::SecureReadError;

namespace {

// Puts a PrefsStore on a temporary folder behind PlayerPrefs, so that a test can write through
// SecurePlayerPrefs and then look at the raw entry. With the encrypted flag set, values are kept
// as Base64 text in string entries; without it, they use the plain store's own kinds. Both share
// one slot per key. A read of a missing key gives a default, while a stored value that cannot be
// read throws SecureReadError and leaves the store as it was.
class SecurePlayerPrefsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        store_ = std::make_unique<PrefsStore>(dataDir_.Path());
        // PlayerPrefs gets a bare pointer while the fixture keeps ownership, so the store has to
        // outlive the attachment.
        PlayerPrefs::Attach(store_.get());
    }
    void TearDown() override {
        // Detaching comes before the reset, or PlayerPrefs would be left pointing at a destroyed
        // store.
        PlayerPrefs::Attach(nullptr);
        store_.reset();
        EngineTest::TearDown();
    }

    // The raw entry as the plain store keeps it.
    std::optional<engine::PrefsEntry> Raw(const std::string& key) const {
        // The match is returned as a copy, so it stays valid after later writes.
        for (const engine::PrefsEntry& entry : store_->Entries()) {
            if (entry.key == key) return entry;
        }
        // Several tests use the result without checking it, which holds only because they have
        // just written that key.
        return std::nullopt;
    }

    std::unique_ptr<PrefsStore> store_;
};

}  // namespace

TEST_F(SecurePlayerPrefsTest, EncryptedIntegerIsOneBlockOfTextAndNotANumber) {
    SecurePlayerPrefs::SetInt("is_welcome", 1, true);
    const auto raw = Raw("is_welcome");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->kind, PrefsKind::String);
    EXPECT_EQ(raw->value, "Uasbt1yQcKOWC0sg4byYog==");  // the openssl answer for "1"
    // The single digit is padded to one 16-byte block, and Base64 turns 16 bytes into 24
    // characters.
    EXPECT_EQ(raw->value.size(), 24u);
    EXPECT_EQ(SecurePlayerPrefs::GetInt("is_welcome", 0, true), 1);
    // A plain read finds a string entry where it wants an integer, so it must not come up with the
    // 1.
    EXPECT_NE(SecurePlayerPrefs::GetInt("is_welcome", 0, false), 1);
    EXPECT_NE(PlayerPrefs::GetInt("is_welcome", 0), 1);
}

TEST_F(SecurePlayerPrefsTest, EncryptedValuesReadBack) {
    for (int value : {-1, 0, 7, INT_MAX, INT_MIN}) {
        SecurePlayerPrefs::SetInt("n", value, true);
        EXPECT_EQ(SecurePlayerPrefs::GetInt("n", 3, true), value);
        // In the two-argument form the second argument is the encrypted flag, not a default, so it
        // has to be a bool.
        EXPECT_EQ(SecurePlayerPrefs::GetInt("n", true), value);
    }
    EXPECT_EQ(Raw("n")->kind, PrefsKind::String);
    SecurePlayerPrefs::SetInt("minus", -1, true);
    EXPECT_EQ(Raw("minus")->value, "36sbl0YbYXol/wi4zx/8lQ==");

    SecurePlayerPrefs::SetFloat("f", 1.5f, true);
    EXPECT_EQ(Raw("f")->value, "Hhb9/OoI6plcyUS7fo3Peg==");
    EXPECT_EQ(SecurePlayerPrefs::GetFloat("f", 0.0f, true), 1.5f);
    // The stored text keeps seven significant digits, so an eight-digit value comes back rounded:
    // 12345678 becomes 12345680.
    SecurePlayerPrefs::SetFloat("f", 12345678.0f, true);  // stored as 1.234568E+07
    EXPECT_EQ(SecurePlayerPrefs::GetFloat("f", true), 12345680.0f);

    SecurePlayerPrefs::SetString("s", "Car Racing \xE2\x80\x93 3D", true);
    EXPECT_EQ(SecurePlayerPrefs::GetString("s", "d", true), "Car Racing \xE2\x80\x93 3D");
    SecurePlayerPrefs::SetString("empty", "", true);
    // An empty string is stored as empty text, not as a padded block. It still counts as present,
    // so the read below gives the empty string and not the default.
    EXPECT_EQ(Raw("empty")->value, "");
    EXPECT_EQ(SecurePlayerPrefs::GetString("empty", "d", true), "");

    // A truth value is the integer 1 or 0.
    SecurePlayerPrefs::SetBool("personalized_ads", true, true);
    EXPECT_EQ(Raw("personalized_ads")->value, "Uasbt1yQcKOWC0sg4byYog==");
    EXPECT_EQ(SecurePlayerPrefs::GetInt("personalized_ads", true), 1);
    EXPECT_TRUE(SecurePlayerPrefs::GetBool("personalized_ads", false, true));
    SecurePlayerPrefs::SetBool("personalized_ads", false, true);
    // The default is the opposite of the stored value, so a false here can only come from the
    // store.
    EXPECT_FALSE(SecurePlayerPrefs::GetBool("personalized_ads", true, true));
    EXPECT_EQ(SecurePlayerPrefs::GetInt("personalized_ads", true), 0);

    // Same key and vector for every entry: equal values, equal texts.
    SecurePlayerPrefs::SetString("a", "same", true);
    SecurePlayerPrefs::SetString("b", "same", true);
    EXPECT_EQ(Raw("a")->value, Raw("b")->value);
}

TEST_F(SecurePlayerPrefsTest, AbsentKeysGiveTheDefaultOrTheFixedAbsentValue) {
    for (bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted);
        // The smallest int is written as a subtraction because 2147483648 does not fit an int, so
        // negating it would not give an int constant.
        EXPECT_EQ(SecurePlayerPrefs::GetInt("none", encrypted), -2147483647 - 1);
        // This is the lowest finite float, the counterpart of the smallest int above.
        EXPECT_EQ(SecurePlayerPrefs::GetFloat("none", encrypted), -3.40282347e+38f);
        EXPECT_EQ(SecurePlayerPrefs::GetString("none", encrypted), "");
        EXPECT_FALSE(SecurePlayerPrefs::GetBool("none", encrypted));
        EXPECT_EQ(SecurePlayerPrefs::GetInt("none", 5, encrypted), 5);
        EXPECT_EQ(SecurePlayerPrefs::GetFloat("none", 2.5f, encrypted), 2.5f);
        EXPECT_EQ(SecurePlayerPrefs::GetString("none", "d", encrypted), "d");
        EXPECT_TRUE(SecurePlayerPrefs::GetBool("none", true, encrypted));
    }
    EXPECT_TRUE(store_->Entries().empty()) << "reads never write";
}

TEST_F(SecurePlayerPrefsTest, PlainFlagUsesThePlainStoreKinds) {
    SecurePlayerPrefs::SetInt("_cash", 250, false);
    SecurePlayerPrefs::SetFloat("volume", 0.75f, false);
    SecurePlayerPrefs::SetString("name", "plain", false);
    SecurePlayerPrefs::SetBool("flag", true, false);
    EXPECT_EQ(Raw("_cash")->kind, PrefsKind::Int);
    EXPECT_EQ(Raw("volume")->kind, PrefsKind::Float);
    EXPECT_EQ(Raw("name")->value, "plain");
    EXPECT_EQ(Raw("flag")->kind, PrefsKind::Int);
    EXPECT_EQ(SecurePlayerPrefs::GetInt("_cash", 0, false), 250);
    EXPECT_EQ(SecurePlayerPrefs::GetFloat("volume", false), 0.75f);
    EXPECT_EQ(SecurePlayerPrefs::GetString("name", false), "plain");
    EXPECT_TRUE(SecurePlayerPrefs::GetBool("flag", false));

    // One slot per key: an encrypted text read of an integer entry is the empty text,
    // and a number read of it fails; the default plays no part once the key exists.
    EXPECT_EQ(SecurePlayerPrefs::GetString("_cash", "d", true), "");
    // The empty text that an integer entry yields is no number, so this throws and does not fall
    // back to 0.
    EXPECT_THROW(SecurePlayerPrefs::GetInt("_cash", 0, true), SecureReadError);
    EXPECT_THROW(SecurePlayerPrefs::GetFloat("volume", 1.0f, true), SecureReadError);
    EXPECT_TRUE(SecurePlayerPrefs::HasKey("_cash"));
    // Writing with the other flag replaces the entry, and its kind changes from integer to string.
    SecurePlayerPrefs::SetInt("_cash", 9, true);
    EXPECT_EQ(Raw("_cash")->kind, PrefsKind::String);
}

// The samples break different rules: characters outside the alphabet, missing padding, a trailing
// space, and text that decodes to 3 or 17 bytes, neither a whole number of 16-byte blocks. Every
// kind of read must throw on each, even where a default is given.
TEST_F(SecurePlayerPrefsTest, UnreadableStoredTextFailsTheReadAndLeavesTheStore) {
    const std::vector<std::string> unreadable = {
        "not base64!", "Uasbt1yQcKOWC0sg4byYog", "Uasbt1yQcKOWC0sg4byYog= ", "AAAA",
        "QUJDREVGR0hJSktMTU5PUFE=",  // 17 bytes
    };
    for (const std::string& stored : unreadable) {
        SCOPED_TRACE(stored);
        PlayerPrefs::SetString("version", stored);
        // Saving first leaves the store clean, so IsDirty being false afterwards shows that the
        // failed reads marked nothing as changed.
        ASSERT_TRUE(PlayerPrefs::Save());
        const auto before = store_->Entries();
        EXPECT_THROW(SecurePlayerPrefs::GetInt("version", -1, true), SecureReadError);
        EXPECT_THROW(SecurePlayerPrefs::GetFloat("version", true), SecureReadError);
        EXPECT_THROW(SecurePlayerPrefs::GetString("version", "d", true), SecureReadError);
        EXPECT_THROW(SecurePlayerPrefs::GetBool("version", true), SecureReadError);
        const auto after = store_->Entries();
        ASSERT_EQ(after.size(), before.size());
        // The version key is the only one in the store, so entry 0 must be it.
        EXPECT_EQ(after[0].value, stored);
        EXPECT_FALSE(store_->IsDirty());
    }
    // Readable text that is no number fails a number read only.
    PlayerPrefs::SetString("version", Secure::SecurityManager::Encrypt("seven"));
    EXPECT_EQ(SecurePlayerPrefs::GetString("version", true), "seven");
    try {
        SecurePlayerPrefs::GetInt("version", true);
        FAIL() << "no error";
    } catch (const SecureReadError& error) {
        EXPECT_STREQ(error.what(), "Secure: cannot read \"version\": stored value is not an integer");
    }
}

TEST_F(SecurePlayerPrefsTest, FailedReadEndsTheEngineCallWithALoggedError) {
    struct Reader : engine::Behaviour {
        int reads = 0;
        int value = 0;
        void Update() override {
            // Counting before the read means that a frame whose read throws is still counted,
            // while value is assigned only if the read returns.
            ++reads;
            value = SecurePlayerPrefs::GetInt("_temp_version", -1, true);
        }
    };
    PlayerPrefs::SetString("_temp_version", "damaged");
    Reader& reader = Make("Reader").AddComponent<Reader>();
    // The exception leaves Update in the first frame; the engine logs it and still calls the same
    // component in the second.
    RunFrames(2);
    EXPECT_EQ(reader.reads, 2) << "the next frame goes on";
    // 0 is the initial value; -1 would mean that the default had been handed out for damaged text.
    EXPECT_EQ(reader.value, 0) << "no default substituted";
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Secure: cannot read \"_temp_version\": stored value is not valid Base64"));
    EXPECT_EQ(PlayerPrefs::GetString("_temp_version"), "damaged");
}

TEST_F(SecurePlayerPrefsTest, DeleteAndSaveReachThePlainStore) {
    SecurePlayerPrefs::SetInt("secure", 1, true);
    SecurePlayerPrefs::SetInt("plain", 1, false);
    SecurePlayerPrefs::DeleteKey("secure");
    EXPECT_FALSE(SecurePlayerPrefs::HasKey("secure"));
    EXPECT_TRUE(SecurePlayerPrefs::HasKey("plain"));
    SecurePlayerPrefs::SetString("myCrossPromos", "[]", true);
    ASSERT_TRUE(SecurePlayerPrefs::Save());
    EXPECT_FALSE(store_->IsDirty());
    {
        // A second store opened on the same folder reads what was saved to disk, not what the
        // first one holds in memory.
        auto reopened = PrefsStore::OpenReadOnly(dataDir_.Path());
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->GetString("myCrossPromos"), "Q6FG7L5/QoK+rdldbBGzmA==");
    }
    SecurePlayerPrefs::DeleteAll();
    // DeleteAll clears the shared store, so entries written without encryption go as well.
    EXPECT_FALSE(SecurePlayerPrefs::HasKey("plain"));
    EXPECT_FALSE(SecurePlayerPrefs::HasKey("myCrossPromos"));
}
