// The stored preferences on a healthy disk: kinds, persistence, flush rules,
// the change observer, flush failures and the read-only open.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/WalCheckpointer.h"
#include "RawDatabase.h"
#include "support/LogCapture.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"

using engine::LogLevel;
using engine::PrefsChange;
using engine::PrefsKind;
using engine::PrefsStore;
using prefs_test::RawDatabase;

namespace {

// Gives each test its own folder and log capture. The two parameterised fixtures below build on
// it.
class PrefsStoreTest : public ::testing::Test {
protected:
    // Many tests provoke errors on purpose. They are kept off stderr, while the capture still
    // records them for the checks.
    void SetUp() override { engine::Debug::SetStderrEnabled(false); }
    std::filesystem::path Db() const { return dir.Path() / "prefs.sqlite"; }

    testing_support::TempDir dir;
    testing_support::LogCapture log;
};

// Compares floats by their bits: with == a stored -0.0f that came back as 0.0f would pass.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

}  // namespace

TEST_F(PrefsStoreTest, ValuesOfEachKindSurviveReopening) {
    // Three levels that do not exist yet, so the store has to create the whole path.
    const auto dataDir = dir.Path() / "not" / "yet" / "there";
    // The explicit length keeps the NUL and the b after it; built from the bare literal, the
    // string would end at "a".
    const std::string withNul("a\0b", 3);
    // Values that a careless conversion would change: 0.1f has no exact binary form, -0.0f has
    // only its sign to lose, and the smallest denormal could be rounded to zero.
    const float floats[] = {0.1f, -0.0f, 3.4e38f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity()};
    {
        PrefsStore store(dataDir);
        ASSERT_TRUE(store.IsPersistent());
        store.SetInt("max", std::numeric_limits<int>::max());
        store.SetInt("min", std::numeric_limits<int>::min());
        store.SetInt("zero", 0);
        for (size_t i = 0; i < std::size(floats); ++i) store.SetFloat("f" + std::to_string(i), floats[i]);
        // Kept out of the array because its check is looser: it must come back as a NaN, with no
        // demand on its exact bits.
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetString("text", "hello");
        store.SetString("empty", "");
        store.SetString("nul", withNul);
        ASSERT_TRUE(store.Flush());
        store.SetInt("unflushed", 5);  // the destructor flushes what is left
    }
    PrefsStore store(dataDir);
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int>::min());
    // GetInt would return 0 for a missing key too, so only HasKey shows that the zero was stored.
    EXPECT_TRUE(store.HasKey("zero"));
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(Bits(store.GetFloat("f" + std::to_string(i))), Bits(floats[i])) << "f" << i;
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
    EXPECT_EQ(store.GetString("text"), "hello");
    EXPECT_TRUE(store.HasKey("empty"));
    // The non-empty default tells a stored empty string from a missing key.
    EXPECT_EQ(store.GetString("empty", "default"), "");
    EXPECT_EQ(store.GetString("nul"), withNul);
    EXPECT_EQ(store.GetInt("unflushed"), 5);
    // Loading rows must not count as changing them, or each start would cause a write.
    EXPECT_FALSE(store.IsDirty());
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(PrefsStoreTest, ReadOfAnotherKindOrAMissingKeyGivesTheDefault) {
    {
        PrefsStore store(dir.Path());
        store.SetInt("i", 4);
        store.SetFloat("f", 2.0f);
        // Text that looks like a number: GetInt and GetFloat must still give their defaults rather
        // than parse it.
        store.SetString("s", "7");
        store.SetInt("changed", 1);
        store.SetString("changed", "now text");  // a write replaces the kind too
    }
    PrefsStore store(dir.Path());
    // Each key is read through the getters of the kinds it does not have. "changed" counts as a
    // string by now, so its first kind, int, must give the default, and "missing" goes through all
    // three getters.
    for (const char* key : {"i", "f", "s", "changed", "missing"}) {
        SCOPED_TRACE(key);
        const std::string k = key;
        if (k != "i") {
            // No row holds -9, so getting it back can only mean that the default was used.
            EXPECT_EQ(store.GetInt(key, -9), -9);
            EXPECT_EQ(store.GetInt(key), 0);
        }
        if (k != "f") {
            EXPECT_EQ(store.GetFloat(key, 1.5f), 1.5f);
            EXPECT_EQ(store.GetFloat(key), 0.0f);
        }
        if (k != "s" && k != "changed") {
            EXPECT_EQ(store.GetString(key, "d"), "d");
            EXPECT_EQ(store.GetString(key), "");
        }
    }
    EXPECT_EQ(store.GetInt("i", -9), 4);
    EXPECT_EQ(store.GetFloat("f", 1.5f), 2.0f);
    EXPECT_EQ(store.GetString("s", "d"), "7");
    EXPECT_EQ(store.GetString("changed"), "now text");
}

// Another writer may store an integer wider than the game's: it reads as the nearest int, never
// wrapped (2^32 + 5 is no 5), and the stored row stays as it was while other keys are written.
TEST_F(PrefsStoreTest, IntegersBeyondTheIntRangeReadClampedAndStayStored) {
    struct Case {
        const char* stored;
        int read;
    };
    // Both sides of each limit. Cutting to 32 bits would turn 2147483648 into the lowest int and
    // 4294967301 into 5; clamping gives the highest int for both. The last two rows are the limits
    // themselves and must read unchanged.
    const Case cases[] = {
        {"4294967301", std::numeric_limits<int>::max()},         // 2^32 + 5
        {"-4294967291", std::numeric_limits<int>::min()},        // -(2^32) + 5
        {"2147483648", std::numeric_limits<int>::max()},
        {"-2147483649", std::numeric_limits<int>::min()},
        {"9223372036854775807", std::numeric_limits<int>::max()},
        {"-9223372036854775808", std::numeric_limits<int>::min()},
        {"2147483647", std::numeric_limits<int>::max()},
        {"-2147483648", std::numeric_limits<int>::min()},
    };
    {
        // Opening a store first creates the table that the raw inserts below need.
        PrefsStore store(dir.Path());
        store.SetInt("seed", 1);
    }
    {
        RawDatabase raw(Db());
        for (std::size_t i = 0; i < std::size(cases); ++i)
            raw.Exec("INSERT INTO prefs(key, kind, value) VALUES('wide" + std::to_string(i) + "', 'int', " +
                     cases[i].stored + ")");
    }
    {
        PrefsStore store(dir.Path());
        // The default 7 matches none of the expected values, so a wide row that was skipped
        // instead of clamped would show.
        for (std::size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(store.GetInt("wide" + std::to_string(i), 7), cases[i].read) << cases[i].stored;
        // Gives the store something to write when it closes. If it wrote back its clamped values
        // along with this key, the raw query below would find them.
        store.SetInt("seed", 2);
    }
    RawDatabase raw(Db());
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(raw.QueryText("SELECT value FROM prefs WHERE key = 'wide" + std::to_string(i) + "'"), cases[i].stored);
}

TEST_F(PrefsStoreTest, DeletesReachTheDisk) {
    {
        PrefsStore store(dir.Path());
        for (const char* key : {"a", "b", "c"}) store.SetInt(key, 1);
        ASSERT_TRUE(store.Flush());
        // No Flush follows in this block, so the deletion gets to disk through the destructor, and
        // the next store checks that it did.
        store.DeleteKey("b");
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_TRUE(store.IsDirty());
    }
    {
        PrefsStore store(dir.Path());
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_TRUE(store.HasKey("c"));
        // The deletion shows in memory at once, before any flush.
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_TRUE(store.Entries().empty());
        ASSERT_TRUE(store.Flush());
    }
    EXPECT_EQ(RawDatabase(Db()).QueryText("SELECT count(*) FROM prefs"), "0");
    {
        // A write after DeleteAll in the same flush survives it.
        PrefsStore store(dir.Path());
        // Flushed first, so that DeleteAll has a row on disk to remove and not just a pending
        // write to drop.
        store.SetInt("old", 1);
        ASSERT_TRUE(store.Flush());
        store.DeleteAll();
        store.SetInt("new", 2);
    }
    PrefsStore store(dir.Path());
    ASSERT_EQ(store.Entries().size(), 1u);
    EXPECT_EQ(store.GetInt("new"), 2);
}

TEST_F(PrefsStoreTest, FlushWithNothingChangedWritesNothing) {
    PrefsStore store(dir.Path());
    store.SetInt("a", 1);
    store.SetString("s", "x");
    ASSERT_TRUE(store.Flush());

    // data_version moves when any other connection commits to the file.
    RawDatabase watcher(Db());
    const std::string before = watcher.QueryText("PRAGMA data_version");
    // A second witness beside data_version: a commit of any kind would add frames to the log or at
    // least move the version.
    const auto walSize = std::filesystem::file_size(dir.Path() / "prefs.sqlite-wal");
    EXPECT_TRUE(store.Flush());
    store.SetInt("a", 1);  // the same value is not a change
    store.SetString("s", "x");
    EXPECT_FALSE(store.IsDirty());
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(watcher.QueryText("PRAGMA data_version"), before);
    EXPECT_EQ(std::filesystem::file_size(dir.Path() / "prefs.sqlite-wal"), walSize);

    // The counterpart: a real change does move the version, which proves that the watcher would
    // have noticed an earlier write.
    store.SetInt("a", 2);
    EXPECT_TRUE(store.IsDirty());
    EXPECT_TRUE(store.Flush());
    EXPECT_NE(watcher.QueryText("PRAGMA data_version"), before);
}

// The frame's flush never checkpoints: past the log limit a connection of
// the store's own copies the log into the database off the main thread, and
// the next commit then starts the log afresh instead of growing it.
TEST_F(PrefsStoreTest, ALongLogIsCheckpointedOffTheFlushAndThenReused) {
    const auto wal = dir.Path() / "prefs.sqlite-wal";
    int counter = 0;
    {
        PrefsStore store(dir.Path());
        auto flush = [&] {
            ++counter;
            // The counter is new on each call, so every flush has changes to commit; setting equal
            // values again would write nothing and the log would not grow.
            for (int key = 0; key < 10; ++key) store.SetInt("key" + std::to_string(key), counter);
            ASSERT_TRUE(store.Flush());
        };
        // The log: a 32-byte header, then frames of a 24-byte header and a 4,096-byte page.
        const auto limit = 32u + (24u + 4096u) * (engine::WalCheckpointer::CHECKPOINT_PAGES - 1);
        while (std::filesystem::file_size(wal) < limit) flush();
        // The loop stops once the log holds CHECKPOINT_PAGES - 1 frames, still under the limit.
        // The ten short rows keep each commit small, so that the loop does not run past it.
        EXPECT_EQ(store.CheckpointsCompleted(), 0);
        flush();  // this commit reaches the limit and asks for a checkpoint, without waiting for it
        // Waits at most 1,000 x 10 ms, about 10 seconds, and leaves as soon as one checkpoint is
        // counted.
        for (int wait = 0; wait < 1000 && store.CheckpointsCompleted() == 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GE(store.CheckpointsCompleted(), 1);
        // Starting the log afresh writes over the old frames without shortening the file, so its
        // size must hold through 20 more commits. Appended instead, they would add at least 20 x
        // 4,120 = 82,400 bytes.
        const auto grown = std::filesystem::file_size(wal);
        for (int i = 0; i < 20; ++i) flush();
        EXPECT_EQ(std::filesystem::file_size(wal), grown) << "the log was not started afresh";
        // Read through another connection, so the newest commit has to be found in the reused log,
        // not in the store's memory.
        EXPECT_EQ(RawDatabase(Db()).QueryText("SELECT value FROM prefs WHERE key = 'key9'"), std::to_string(counter));
    }
    PrefsStore reopened(dir.Path());
    EXPECT_EQ(reopened.GetInt("key0"), counter);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
}

TEST_F(PrefsStoreTest, HostileKeysRoundTrip) {
    // Text that would break out of a quoted SQL string, look like a bound parameter or act as a
    // printf format, then control characters, UTF-8 with a combining accent, an empty key and one
    // of 5,000 bytes. The empty string is a key like the others.
    const std::vector<std::string> keys = {
        "'; DROP TABLE prefs; --", "Robert'); DELETE FROM prefs WHERE ('1'='1", "\"double\" 'single'",
        "semi;colon;", "?1", ":name", "@x $y", "%s%n%d", "back\\slash", "new\nline\ttab",
        "ключ", "鍵🔑", "e\xCC\x81", "", std::string(5000, 'k'),
    };
    {
        PrefsStore store(dir.Path());
        for (size_t i = 0; i < keys.size(); ++i) {
            store.SetInt(keys[i], static_cast<int>(i));
            // Stores the same text as a value under a second key, so each string passes through
            // both the key and the value column.
            store.SetString(keys[i] + "#text", keys[i]);
        }
        ASSERT_TRUE(store.Flush());
    }
    PrefsStore store(dir.Path());
    // 15 keys give 30 rows. Two keys merged by truncation or Unicode normalisation would make it
    // fewer.
    EXPECT_EQ(store.Entries().size(), keys.size() * 2);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store.GetInt(keys[i], -1), static_cast<int>(i)) << keys[i];
        EXPECT_EQ(store.GetString(keys[i] + "#text"), keys[i]);
    }
    store.DeleteKey(keys[0]);
    ASSERT_TRUE(store.Flush());
    // Deleting the key that spells DROP TABLE must take its own row and nothing else: 29 of the 30
    // are left.
    EXPECT_EQ(RawDatabase(Db()).QueryText("SELECT count(*) FROM prefs"), std::to_string(keys.size() * 2 - 1));
}

TEST_F(PrefsStoreTest, EntriesListKindAndTextInKeyOrder) {
    PrefsStore store(dir.Path());
    // Written as b, c, a, so the order of the result has to come from the keys and not from the
    // writes.
    store.SetFloat("b", 1.5f);
    store.SetString("c", "x y");
    store.SetInt("a", -3);
    const auto entries = store.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[0].kind, PrefsKind::Int);
    EXPECT_EQ(entries[0].value, "-3");
    EXPECT_EQ(entries[1].key, "b");
    EXPECT_EQ(entries[1].kind, PrefsKind::Float);
    EXPECT_EQ(entries[1].value, "1.5");
    EXPECT_EQ(entries[2].key, "c");
    EXPECT_EQ(entries[2].kind, PrefsKind::String);
    EXPECT_EQ(entries[2].value, "x y");
}

TEST_F(PrefsStoreTest, ObserverSeesEveryWriteAsStored) {
    PrefsStore store(dir.Path());
    std::vector<std::string> seen;
    // Each change becomes one line of key, type and value, so that the final comparison covers
    // both content and order.
    store.onChange = [&](const PrefsChange& change) {
        seen.push_back(change.key + "|" + change.type + "|" + change.value);
    };
    store.SetInt("i", 5);
    // An equal value leaves the store clean for a flush, as tested above, but the observer is
    // still told.
    store.SetInt("i", 5);
    store.SetFloat("f", 0.1f);
    store.SetString("s", "hi there");
    // Deleting a key that does not exist is reported too, with an empty value.
    store.DeleteKey("missing");
    store.DeleteKey("i");
    store.SetInt("z", -1);
    // Reported as one delete for each key left, in key order: f, s, z. The key i is not repeated
    // because it was deleted before.
    store.DeleteAll();
    const std::vector<std::string> expected = {
        "i|int|5", "i|int|5", "f|float|0.1", "s|string|hi there", "missing|delete|", "i|delete|",
        "z|int|-1", "f|delete|", "s|delete|", "z|delete|",
    };
    EXPECT_EQ(seen, expected);
}

namespace {

// Two ways a flush can fail: the file is locked by another writer, or a
// statement fails halfway through the transaction (as a full disk would).
struct FlushFailure {
    const char* name;
    // Both callbacks get a connection separate from the store's, so the fault reaches the store
    // through the database file alone.
    void (*start)(RawDatabase&);
    void (*end)(RawDatabase&);
};

// googletest finds this by its argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const FlushFailure& failure, std::ostream* os) { *os << failure.name; }

// BEGIN IMMEDIATE takes SQLite's single write lock without changing anything, so the store's own
// write transaction is refused until the ROLLBACK.
const FlushFailure FLUSH_FAILURES[] = {
    {"Locked", [](RawDatabase& other) { other.Exec("BEGIN IMMEDIATE"); },
     [](RawDatabase& other) { other.Exec("ROLLBACK"); }},
    {"FailsMidTransaction",
     [](RawDatabase& other) {
         // The trigger is part of the database, so it also fires for the store's connection. It
         // aborts only the insert of 'boom'; whatever the transaction did before that has to be
         // rolled back.
         other.Exec("CREATE TRIGGER fail BEFORE INSERT ON prefs WHEN NEW.key = 'boom' "
                    "BEGIN SELECT RAISE(ABORT, 'simulated write failure'); END");
     },
     [](RawDatabase& other) { other.Exec("DROP TRIGGER fail"); }},
};

// Adds the parameter to the shared fixture, so that Db() and the log capture are at hand in each
// case.
class PrefsFlushFailureTest : public PrefsStoreTest, public ::testing::WithParamInterface<FlushFailure> {};

}  // namespace

TEST_P(PrefsFlushFailureTest, FailedFlushLosesNothingAndRetries) {
    PrefsStore store(dir.Path());
    store.SetInt("old", 1);
    ASSERT_TRUE(store.Flush());
    // Leaves a wipe and three new rows pending together. A failed flush must keep both parts, not
    // just the rows.
    store.DeleteAll();
    store.SetInt("a", 1);
    store.SetInt("boom", 2);
    store.SetInt("z", 3);

    RawDatabase other(Db());
    GetParam().start(other);
    EXPECT_FALSE(store.Flush());
    // A second failure checks that the first attempt did not drop the pending changes and did not
    // log again.
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.IsDirty());
    // One line for the run of failures, not one per frame.
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Prefs flush to " + Db().string() + " failed"));
    // Nothing of the failed transaction reached the file.
    EXPECT_EQ(other.QueryText("SELECT value FROM prefs WHERE key = 'old'"), "1");
    // One row in all, the old one: neither the wipe nor any of the inserts was committed.
    EXPECT_EQ(other.QueryText("SELECT count(*) FROM prefs"), "1");
    GetParam().end(other);

    // After only two failures the very next flush succeeds; longer runs of failures are spaced
    // out, as the write-fault test below allows for.
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.IsDirty());
    EXPECT_TRUE(log.Contains(LogLevel::Message, "succeeded again"));
    // The missing "old" shows that the wipe was retried along with the rows. The inner SELECT
    // sorts by key, so the joined text has a fixed order.
    EXPECT_EQ(other.QueryText("SELECT group_concat(key || '=' || value, ',') FROM (SELECT * FROM prefs ORDER BY key)"),
              "a=1,boom=2,z=3");
}

// The case name becomes the end of the test name, for which googletest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Failures, PrefsFlushFailureTest, ::testing::ValuesIn(FLUSH_FAILURES),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Three ways a sound database cannot be written, each made for real: another
// process holds it exclusively, its folder is read-only, its disk is full.
struct WriteFault {
    const char* name;
    // Makes the fault; an empty text means it holds, else why it cannot be made here.
    std::string (*start)(testing_support::SmallFileSystem&, std::unique_ptr<RawDatabase>&);
    // Undoes what start did. The pointer belongs to the test and is filled only by the case that
    // needs a second connection; the other two leave it null.
    void (*end)(testing_support::SmallFileSystem&, std::unique_ptr<RawDatabase>&);
};

// As with FlushFailure, makes failure messages show the case name.
void PrintTo(const WriteFault& fault, std::ostream* os) { *os << fault.name; }

const WriteFault WRITE_FAULTS[] = {
    {"LockedByAnotherProcess",
     [](testing_support::SmallFileSystem& fs, std::unique_ptr<RawDatabase>& other) {
         other = std::make_unique<RawDatabase>(fs.Path() / "prefs.sqlite");
         // Set before the transaction because in WAL mode BEGIN EXCLUSIVE alone would still let
         // other connections read.
         other->Exec("PRAGMA locking_mode=EXCLUSIVE");
         other->Exec("BEGIN EXCLUSIVE");
         return std::string();
     },
     [](testing_support::SmallFileSystem&, std::unique_ptr<RawDatabase>& other) {
         other->Exec("ROLLBACK");
         // In exclusive locking mode SQLite keeps its file locks after the ROLLBACK, so the
         // connection has to be closed to let the store in.
         other.reset();
     }},
    {"ReadOnlyFolder",
     [](testing_support::SmallFileSystem& fs, std::unique_ptr<RawDatabase>&) {
         // When the fault cannot be made, the reason is returned and the test skips itself with
         // that text.
         return fs.SetReadOnly(true) ? std::string() : fs.Limitation();
     },
     [](testing_support::SmallFileSystem& fs, std::unique_ptr<RawDatabase>&) { ASSERT_TRUE(fs.SetReadOnly(false)); }},
    {"FullDisk",
     [](testing_support::SmallFileSystem& fs, std::unique_ptr<RawDatabase>&) {
         return fs.Fill() ? std::string() : fs.Limitation();
     },
     [](testing_support::SmallFileSystem& fs, std::unique_ptr<RawDatabase>&) { fs.Unfill(); }},
};

class PrefsWriteFaultTest : public PrefsStoreTest, public ::testing::WithParamInterface<WriteFault> {};

}  // namespace

TEST_P(PrefsWriteFaultTest, ProfileIsLoadedAndChangesAreWrittenOnceTheFaultEnds) {
    testing_support::SmallFileSystem fs;
    const std::filesystem::path db = fs.Path() / "prefs.sqlite";
    {
        // Written and closed before the fault starts, so a sound profile lies on disk for the next
        // store to load.
        PrefsStore store(fs.Path());
        store.SetInt("cash", 500);
        store.SetString("hero", "Ranger");
        // Enough rows that a change needs pages the full disk cannot give.
        for (int i = 0; i < 50; ++i) store.SetString("filler." + std::to_string(i), std::string(200, 'f'));
    }
    // Declared outside the blocks because the lock has to span the opening of the next store and
    // its failed flushes.
    std::unique_ptr<RawDatabase> other;
    if (const std::string limitation = GetParam().start(fs, other); !limitation.empty()) GTEST_SKIP() << limitation;
    {
        PrefsStore store(fs.Path());
        // The player's profile, not an empty one, even though it cannot be written.
        EXPECT_EQ(store.GetInt("cash"), 500);
        EXPECT_EQ(store.GetString("hero"), "Ranger");
        store.SetInt("cash", 600);
        store.SetInt("level", 2);
        // 50 values of 300 bytes are 15,000 bytes, more than three 4,096-byte pages, so the change
        // cannot fit into space that is already there.
        for (int i = 0; i < 50; ++i) store.SetString("filler." + std::to_string(i), std::string(300, 'g'));
        EXPECT_FALSE(store.Flush());
        EXPECT_FALSE(store.Flush());
        EXPECT_TRUE(store.IsDirty());
        EXPECT_FALSE(store.WriteProblem().empty());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Prefs flush to " + db.string() + " failed"));
        // The failed flushes leave the session's own values readable.
        EXPECT_EQ(store.GetInt("cash"), 600);

        GetParam().end(fs, other);
        // A frame's flush tries again at growing intervals, at most 64 flushes apart.
        bool written = false;
        // With gaps of at most 64 flushes, 65 calls are sure to include a real attempt. The
        // spacing counts flushes and not time, so no sleep is needed.
        for (int i = 0; i < 65 && !written; ++i) written = store.Flush();
        EXPECT_TRUE(written);
        EXPECT_FALSE(store.IsDirty());
        EXPECT_TRUE(store.WriteProblem().empty());
        EXPECT_TRUE(log.Contains(LogLevel::Message, "succeeded again"));
    }
    // A database that cannot be written is not a corrupt one: nothing may have been moved aside
    // under a corrupt-<n> name.
    for (const auto& entry : std::filesystem::directory_iterator(fs.Path()))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    PrefsStore store(fs.Path());
    EXPECT_EQ(store.GetInt("cash"), 600);
    EXPECT_EQ(store.GetInt("level"), 2);
    // This key was not set again during the fault, so it shows that the later write kept the rows
    // already on disk.
    EXPECT_EQ(store.GetString("hero"), "Ranger");
    EXPECT_EQ(store.GetString("filler.49"), std::string(300, 'g'));
}

INSTANTIATE_TEST_SUITE_P(Faults, PrefsWriteFaultTest, ::testing::ValuesIn(WRITE_FAULTS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStoreTest, FlushNowTriesAnUnwritableDatabaseAtOnce) {
    testing_support::SmallFileSystem fs;
    {
        PrefsStore store(fs.Path());
        store.SetInt("cash", 1);
    }
    if (!fs.SetReadOnly(true)) GTEST_SKIP() << fs.Limitation();
    PrefsStore store(fs.Path());
    store.SetInt("cash", 2);
    // Ten failures in a row widen the spacing, so that the next plain Flush could be one that
    // makes no attempt.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(store.Flush());
    ASSERT_TRUE(fs.SetReadOnly(false));
    // The retry spacing has grown past one flush, but a quit cannot wait for it.
    EXPECT_TRUE(store.FlushNow());
    EXPECT_FALSE(store.IsDirty());
}

// A read-only folder whose -wal lies there without its -shm: only the main
// file can be read, older than the log. Once the folder takes writes again,
// the log is read with the file, and the session's values must not go over it.
TEST_F(PrefsStoreTest, AProfileReadWithoutItsLogIsNeverWrittenOverIt) {
    testing_support::SmallFileSystem fs;
    {
        // The profile is prepared in an ordinary folder and then copied, so the small file system
        // receives exactly the files chosen below.
        testing_support::TempDir live;
        {
            PrefsStore store(live.Path());
            store.SetInt("cash", 100);
        }
        RawDatabase writer(live.Path() / "prefs.sqlite");
        // With automatic checkpoints off the 500 stays in the -wal, while the main file still says
        // 100.
        writer.Exec("PRAGMA wal_autocheckpoint=0; UPDATE prefs SET value = 500 WHERE key = 'cash'");
        // Copied while the writer is open, because closing the last connection would checkpoint
        // the log and delete it. The -shm is left out on purpose.
        for (const char* name : {"prefs.sqlite", "prefs.sqlite-wal"})
            std::filesystem::copy_file(live.Path() / name, fs.Path() / name);
    }
    if (!fs.SetReadOnly(true)) GTEST_SKIP() << fs.Limitation();
    {
        PrefsStore store(fs.Path());
        // If the log could be read after all, the situation under test has not come about, so the
        // test is skipped rather than failed.
        if (store.GetInt("cash") == 500) GTEST_SKIP() << "SQLite read the log here";
        EXPECT_EQ(store.GetInt("cash"), 100) << "as last checkpointed";
        store.SetInt("cash", 150);
        EXPECT_FALSE(store.Flush());
        ASSERT_TRUE(fs.SetReadOnly(false));
        // The folder takes writes again, yet the flush must still be refused: the session started
        // from 100, and saving its 150 would replace a 500 that it had not seen.
        EXPECT_FALSE(store.FlushNow());
        EXPECT_NE(store.WriteProblem().find("-wal"), std::string::npos) << store.WriteProblem();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "preferences will not be saved this session"));
    }
    // A fresh store in the now writable folder reads the main file and the log together and finds
    // the newer commit.
    EXPECT_EQ(PrefsStore(fs.Path()).GetInt("cash"), 500) << "the newer commit is still there";
}

TEST_F(PrefsStoreTest, FolderThatCannotHoldADatabaseKeepsChangesInMemory) {
    const std::filesystem::path notAFolder = dir.Path() / "file";
    // A regular file stands where the folder should be, so no database can be created beneath it.
    std::ofstream(notAFolder) << "x";
    PrefsStore store(notAFolder);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(log.Contains(LogLevel::Error, notAFolder.string()));
    store.SetInt("session", 1);
    // Reads and writes go on in memory for the session; only the flush reports failure, and
    // WriteProblem gives the reason.
    EXPECT_EQ(store.GetInt("session"), 1);
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.WriteProblem().empty());
}

TEST_F(PrefsStoreTest, TableRecordedInAnotherCaseIsLoadedAndWrittenAlike) {
    // Found by the prefs fuzzer: SQLite wrote to these tables, the load did not see them.
    const char* schemas[] = {
        "CREATE TABLE Prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID",
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;"
        "PRAGMA writable_schema=ON; UPDATE sqlite_master SET type = 'tabLe' WHERE name = 'prefs';"
        "PRAGMA writable_schema=OFF",
    };
    for (const char* schema : schemas) {
        SCOPED_TRACE(schema);
        // Each schema needs a new file, since the table left by the previous round would make its
        // CREATE TABLE fail.
        std::filesystem::remove(Db());
        {
            RawDatabase raw(Db());
            raw.Exec(schema);
            // SQLite matches table names without regard to case, so this insert also reaches the
            // table created as "Prefs".
            raw.Exec("INSERT INTO prefs VALUES('cash', 'int', 120)");
        }
        {
            PrefsStore store(dir.Path());
            EXPECT_EQ(store.GetInt("cash"), 120);
            store.SetInt("level", 3);
        }
        // Opening again checks the other direction: "level" must have gone into the same table
        // that the load reads.
        PrefsStore store(dir.Path());
        EXPECT_EQ(store.GetInt("cash"), 120);
        EXPECT_EQ(store.GetInt("level"), 3);
    }
}

TEST_F(PrefsStoreTest, RowsOfAnUnknownKindAreSkippedAndKept) {
    {
        PrefsStore store(dir.Path());
        store.SetInt("good", 1);
    }
    // The temporary connection closes at the end of this statement, before the store opens the
    // file.
    RawDatabase(Db()).Exec("INSERT INTO prefs(key, kind, value) VALUES('odd', 'blob', x'00ff')");
    {
        PrefsStore store(dir.Path());
        EXPECT_EQ(store.GetInt("good"), 1);
        EXPECT_FALSE(store.HasKey("odd"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"odd\""));
        // Makes the store write while the odd row is there, so the last check would notice if
        // saving dropped or replaced rows it had skipped.
        store.SetInt("good", 2);
    }
    EXPECT_EQ(RawDatabase(Db()).QueryText("SELECT kind FROM prefs WHERE key = 'odd'"), "blob");
}

TEST_F(PrefsStoreTest, ReadOnlyOpenSeesCommittedValuesAndNeverWrites) {
    PrefsStore writer(dir.Path());
    writer.SetInt("a", 1);
    writer.SetString("s", "committed");
    ASSERT_TRUE(writer.Flush());
    writer.SetInt("a", 2);  // not yet flushed: invisible to others

    auto reader = PrefsStore::OpenReadOnly(dir.Path());
    // OpenReadOnly reports failure with a null pointer, so this has to be asserted before the
    // reads.
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetInt("a"), 1);
    EXPECT_EQ(reader->GetString("s"), "committed");
    // Accepted in memory, but the flush refuses it and logs the reason.
    reader->SetInt("a", 99);
    EXPECT_FALSE(reader->Flush());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "read-only"));

    EXPECT_TRUE(writer.Flush());  // a reader does not block the writer
    // Closed before the file is checked, so that a write made by the reader's destructor would
    // show as well: the row must hold the writer's 2 and not 99.
    reader.reset();
    EXPECT_EQ(RawDatabase(Db()).QueryText("SELECT value FROM prefs WHERE key = 'a'"), "2");
}

TEST_F(PrefsStoreTest, ReadOnlyOpenReportsAndLeavesBadFilesAlone) {
    EXPECT_EQ(PrefsStore::OpenReadOnly(dir.Path()), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, Db().string()));
    // The failed open must not leave a new file behind, which SQLite's default open mode would
    // create.
    EXPECT_FALSE(std::filesystem::exists(Db()));

    const std::string junk = "this is not a database, but it is somebody's file\n";
    {
        std::ofstream(Db(), std::ios::binary) << junk;
    }
    // Otherwise the error about the missing file would still be in the capture for the next check.
    log.Clear();
    EXPECT_EQ(PrefsStore::OpenReadOnly(dir.Path()), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Prefs database " + Db().string() + " cannot be read"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    // Lists the whole folder: unlike a normal open, a read-only one moves nothing aside, and it
    // leaves no -wal or -shm either.
    EXPECT_EQ(names, std::vector<std::string>{"prefs.sqlite"});
    std::ifstream in(Db(), std::ios::binary);
    // The file's content must be untouched too, byte for byte.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
}
