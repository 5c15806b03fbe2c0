// Unreadable prefs files: each is moved aside whole, under the first free
// corrupt-<n> name, with its side files, and the store starts empty and works;
// a -wal SQLite would pass over is copied aside before it is written over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

#include "RawDatabase.h"
#include "engine/core/Debug.h"
#include "engine/prefs/PrefsStore.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using engine::LogLevel;
using engine::PrefsStore;
namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string RandomBytes(size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// A real prefs database of several pages, cut in the middle of one.
std::string TruncatedDatabase() {
    testing_support::TempDir dir;
    {
        PrefsStore store(dir.Path());
        for (int i = 0; i < 300; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'v'));
    }
    const std::string whole = testing_support::ReadWholeFile(dir.Path() / "prefs.sqlite");
    return whole.substr(0, whole.size() / 2 + 100);
}

// A sound SQLite file whose "prefs" table is not ours.
std::string ForeignPrefsTable() {
    testing_support::TempDir dir;
    {
        prefs_test::RawDatabase db(dir.Path() / "other.sqlite");
        db.Exec("CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('x', x'01')");
    }
    return testing_support::ReadWholeFile(dir.Path() / "other.sqlite");
}

// A sound-looking database whose rows are out of key order, so that one key
// is stored twice: PRAGMA quick_check passes it, integrity_check does not.
std::string KeysOutOfOrder() {
    testing_support::TempDir dir;
    {
        PrefsStore store(dir.Path());
        store.SetInt("key.a", 1);
        store.SetInt("key.b", 2);
        store.SetInt("key.c", 3);
    }
    std::string bytes = testing_support::ReadWholeFile(dir.Path() / "prefs.sqlite");
    const std::size_t at = bytes.find("key.c");
    if (at == std::string::npos || bytes.find("key.c", at + 1) != std::string::npos)
        throw std::runtime_error("the fixture expects one copy of key.c");
    bytes.replace(at, 5, "key.a");
    WriteFile(dir.Path() / "prefs.sqlite", bytes);
    prefs_test::RawDatabase check(dir.Path() / "prefs.sqlite");
    if (check.QueryText("PRAGMA quick_check") != "ok" ||
        check.QueryText("SELECT group_concat(key) FROM prefs") != "key.a,key.b,key.a")
        throw std::runtime_error("the fixture no longer fools quick_check");
    return bytes;
}

struct CorruptCase {
    const char* name;
    std::string (*make)();
    bool withSideFiles;  // junk -wal and -shm beside it, which must move along
    bool movedAside;
};

const CorruptCase CORRUPT_CASES[] = {
    {"RandomBytes", [] { return RandomBytes(8192, 7); }, true, true},
    {"TruncatedDatabase", TruncatedDatabase, false, true},
    {"TextFile", [] {
         std::string text;
         for (int i = 0; i < 50; ++i) text += "player=Ann; cash=100\n";
         return text;
     }, false, true},
    {"SqliteHeaderThenGarbage", [] { return std::string("SQLite format 3", 16) + RandomBytes(4080, 3); }, true,
     true},
    {"ShorterThanAHeader", [] { return std::string("SQLite"); }, false, true},
    {"ForeignPrefsTable", ForeignPrefsTable, false, true},
    {"KeysOutOfOrder", KeysOutOfOrder, false, true},
    // SQLite would silently delete a -wal beside a 0-byte file.
    {"EmptyFileWithLeftoverWal", [] { return std::string(); }, true, true},
    // A 0-byte file alone holds nothing to lose: SQLite initialises it in place.
    {"EmptyFile", [] { return std::string(); }, false, false},
};

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class PrefsCorruptionTest : public ::testing::TestWithParam<CorruptCase> {
protected:
    void SetUp() override { engine::Debug::SetStderrEnabled(false); }
    testing_support::TempDir dir;
    testing_support::LogCapture log;
};

}  // namespace

TEST_P(PrefsCorruptionTest, UnreadableFileIsMovedAsideAndStoreStartsEmpty) {
    const CorruptCase& c = GetParam();
    const fs::path db = dir.Path() / "prefs.sqlite";
    const std::string bytes = c.make();
    const std::string wal = RandomBytes(3000, 11), shm = RandomBytes(2000, 12);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(db.string() + suffix);
        WriteFile(db, bytes);
        if (c.withSideFiles) {
            WriteFile(db.string() + "-wal", wal);
            WriteFile(db.string() + "-shm", shm);
        }
        log.Clear();
        {
            PrefsStore store(dir.Path());
            ASSERT_TRUE(store.IsPersistent());
            EXPECT_TRUE(store.Entries().empty());
            const fs::path aside = db.string() + ".corrupt-" + std::to_string(round);
            if (c.movedAside) {
                EXPECT_TRUE(testing_support::ReadWholeFile(aside) == bytes) << aside << " differs from the file it was";
                if (c.withSideFiles) {
                    EXPECT_TRUE(testing_support::ReadWholeFile(aside.string() + "-wal") == wal) << "the -wal differs";
                    // SQLite may rebuild the -shm, a shared-memory index that holds no data of its own.
                    EXPECT_TRUE(fs::exists(aside.string() + "-shm"));
                }
                const auto errors = log.Texts(LogLevel::Error);
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_NE(errors[0].find("Prefs database " + db.string() + " cannot be read"), std::string::npos);
                EXPECT_NE(errors[0].find(aside.string()), std::string::npos) << errors[0];
            } else {
                EXPECT_FALSE(fs::exists(aside));
                EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
            }
            store.SetInt("after", round);
            store.SetString("text", "fresh");
            EXPECT_TRUE(store.Flush());
        }
        PrefsStore reopened(dir.Path());
        EXPECT_EQ(reopened.GetInt("after"), round);
        EXPECT_EQ(reopened.GetString("text"), "fresh");
        EXPECT_EQ(log.Texts(LogLevel::Error).size(), c.movedAside ? 1u : 0u);
    }
    // The first file is still there, byte for byte, beside the second.
    if (c.movedAside) {
        EXPECT_TRUE(testing_support::ReadWholeFile(db.string() + ".corrupt-1") == bytes) << "corrupt-1 was changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsCorruptionTest, ::testing::ValuesIn(CORRUPT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// The files of a profile whose last commit (cash 500) is still in the -wal,
// as a process killed before a checkpoint leaves them; the file itself says 100.
void ProfileWithACommitInItsLog(const fs::path& into) {
    testing_support::TempDir live;
    {
        PrefsStore store(live.Path());
        store.SetInt("cash", 100);
    }
    prefs_test::RawDatabase writer(live.Path() / "prefs.sqlite");
    writer.Exec("PRAGMA wal_autocheckpoint=0; UPDATE prefs SET value = 500 WHERE key = 'cash'");
    for (const char* suffix : {"", "-wal"})
        fs::copy_file(live.Path() / ("prefs.sqlite" + std::string(suffix)), into / ("prefs.sqlite" + std::string(suffix)));
}

}  // namespace

TEST(PrefsLog, ALogWhoseHeaderSqliteCannotReadIsCopiedAsideBeforeItIsWrittenOver) {
    engine::Debug::SetStderrEnabled(false);
    testing_support::TempDir sound, damaged;
    ProfileWithACommitInItsLog(sound.Path());
    ASSERT_EQ(PrefsStore(sound.Path()).GetInt("cash"), 500) << "the fixture's commit is in the log";

    ProfileWithACommitInItsLog(damaged.Path());
    const fs::path wal = damaged.Path() / "prefs.sqlite-wal";
    std::string bytes = testing_support::ReadWholeFile(wal);
    bytes[16] = static_cast<char>(bytes[16] ^ 0x55);  // a salt byte: the header's checksum no longer matches
    WriteFile(wal, bytes);
    testing_support::LogCapture log;
    {
        PrefsStore store(damaged.Path());
        EXPECT_EQ(store.GetInt("cash"), 100) << "as last checkpointed: SQLite reads nothing of that log";
        store.SetInt("cash", 150);
        EXPECT_TRUE(store.Flush());
    }
    const fs::path kept = wal.string() + ".corrupt-1";
    EXPECT_TRUE(testing_support::ReadWholeFile(kept) == bytes) << "the log, byte for byte";
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("-wal file has a header SQLite cannot read"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(kept.string()), std::string::npos) << errors[0];
    EXPECT_EQ(PrefsStore(damaged.Path()).GetInt("cash"), 150);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u) << "once: the new log is sound";
}

// SQLite deletes a -wal it finds without a database file: the commits in it are
// the profile's newest, so they are moved aside as a 0-byte file's would be.
TEST(PrefsLog, ALogLeftWithoutItsDatabaseIsMovedAsideNotDeleted) {
    engine::Debug::SetStderrEnabled(false);
    testing_support::TempDir dir;
    ProfileWithACommitInItsLog(dir.Path());
    const fs::path db = dir.Path() / "prefs.sqlite";
    fs::remove(db);
    const std::string log = testing_support::ReadWholeFile(db.string() + "-wal");
    testing_support::LogCapture capture;
    {
        PrefsStore store(dir.Path());
        ASSERT_TRUE(store.IsPersistent());
        EXPECT_TRUE(store.Entries().empty());
        store.SetInt("after", 1);
        EXPECT_TRUE(store.Flush());
    }
    const fs::path kept = db.string() + ".corrupt-1-wal";
    EXPECT_TRUE(testing_support::ReadWholeFile(kept) == log) << kept << " holds the log, byte for byte";
    const auto errors = capture.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("without its database"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(kept.string()), std::string::npos) << errors[0];
    EXPECT_EQ(PrefsStore(dir.Path()).GetInt("after"), 1);
    EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 1u);
}
