// The static façade: it reaches the attached store, and without one it
// answers defaults, drops writes and says so once.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using engine::LogLevel;
using engine::PlayerPrefs;
using engine::PrefsStore;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Debug::SetStderrEnabled(false); }
    // The attachment is static and outlasts a test, so it is cleared here and the next test starts
    // without a store.
    void TearDown() override { PlayerPrefs::Attach(nullptr); }

    // Counts only exact matches of the no-store message, each adding 1, so other errors do not
    // disturb the tally. The log is not cleared within a test, which makes the count cumulative.
    size_t NoStoreErrors() const {
        size_t count = 0;
        for (const auto& text : log.Texts(LogLevel::Error)) count += text == PlayerPrefs::NO_STORE_ERROR;
        return count;
    }

    testing_support::TempDir dir;
    testing_support::LogCapture log;
};

}  // namespace

TEST_F(PlayerPrefsTest, CallsReachTheAttachedStore) {
    {
        // The inner scope destroys this store before the second one opens the same directory, so
        // the values read later must have come from disk.
        PrefsStore store(dir.Path());
        PlayerPrefs::Attach(&store);
        EXPECT_EQ(PlayerPrefs::Attached(), &store);
        PlayerPrefs::SetInt("_cash", 1250);
        PlayerPrefs::SetFloat("volume", 0.75f);
        PlayerPrefs::SetString("name", "Ann");
        PlayerPrefs::SetInt("gone", 1);
        PlayerPrefs::DeleteKey("gone");
        EXPECT_EQ(store.GetInt("_cash"), 1250);
        // This key was never written, so the answer is the default passed in.
        EXPECT_EQ(PlayerPrefs::GetInt("_lvlUnlocked", 1), 1);
        EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
        EXPECT_EQ(PlayerPrefs::GetString("_cash"), "");  // another kind
        EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
        // The writes leave the store dirty until Save, called through the façade, commits them.
        EXPECT_TRUE(store.IsDirty());
        EXPECT_TRUE(PlayerPrefs::Save());
        EXPECT_FALSE(store.IsDirty());
        // Detach while the store still exists, so the façade is not left pointing at a destroyed
        // one.
        PlayerPrefs::Attach(nullptr);
    }
    PrefsStore store(dir.Path());
    PlayerPrefs::Attach(&store);
    EXPECT_EQ(PlayerPrefs::GetInt("_cash"), 1250);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Ann");
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("_cash"));
    EXPECT_EQ(NoStoreErrors(), 0u);
}

TEST_F(PlayerPrefsTest, WithoutAStoreReadsGiveDefaultsAndWritesAreDroppedWithOneError) {
    PrefsStore store(dir.Path());
    // Attaching and then detaching makes the missing-store error due again, so the count below
    // does not depend on what ran earlier in the process.
    PlayerPrefs::Attach(&store);
    PlayerPrefs::Attach(nullptr);

    PlayerPrefs::SetInt("_cash", 5);
    PlayerPrefs::SetFloat("f", 1.0f);
    PlayerPrefs::SetString("s", "x");
    // The default 7 differs from the 5 just written, and 2.0 below from 1.0, so a write that was
    // kept after all would show up here.
    EXPECT_EQ(PlayerPrefs::GetInt("_cash", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("f", 2.0f), 2.0f);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("_cash"));
    PlayerPrefs::DeleteKey("_cash");
    PlayerPrefs::DeleteAll();
    // Save reports failure because there is no store to write to.
    EXPECT_FALSE(PlayerPrefs::Save());
    // Ten calls were made without a store, yet they share one error.
    EXPECT_EQ(NoStoreErrors(), 1u);

    // Dropped, not held back for a later store.
    PlayerPrefs::Attach(&store);
    EXPECT_FALSE(store.HasKey("_cash"));
    // A clean store also shows that none of the dropped writes or deletes was replayed on
    // attaching.
    EXPECT_FALSE(store.IsDirty());

    // A stray call after the next detach is reported again.
    PlayerPrefs::Attach(nullptr);
    PlayerPrefs::GetInt("_cash");
    // One error from the first detached stretch plus one from this call.
    EXPECT_EQ(NoStoreErrors(), 2u);
}
