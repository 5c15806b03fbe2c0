// `outpost prefs list`: every stored key with its kind and value, encrypted
// texts shown decrypted on request, and the database left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <vector>

#include "RunTool.h"
#include "engine/core/Debug.h"
#include "engine/prefs/PrefsStore.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"

using Json = nlohmann::ordered_json;
using outpost_tests::RunTool;
using outpost_tests::ToolRun;

namespace {

// One JSON value per line is the contract: Json::parse throws on a blank or broken line, which
// fails the calling test. The ordered type keeps the keys as printed, so comparing with an
// expected list also checks their order.
std::vector<Json> Lines(const std::string& out) {
    std::vector<Json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
}

// Binary mode, so that before and after compare byte for byte. A file that cannot be opened reads
// as an empty text.
std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A directory is iterated in no fixed order and the names are not sorted, so the result suits a
// comparison with one expected name, not with several.
std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

class PrefsCommand : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each starts from its own folder with these
    // five keys. A failed assertion here keeps the test body from running.
    void SetUp() override {
        engine::Debug::SetStderrEnabled(false);
        // Local on purpose of the tests below: the store is gone when SetUp returns, so the tool
        // meets a database that no one else has open.
        engine::PrefsStore store(dir_.Path());
        store.SetInt("_cash", 250);
        // One half is exact in binary, so the float comes back equal to the 0.5 the listing is
        // compared with.
        store.SetFloat("volume", 0.5f);
        store.SetString("is_welcome", "Uasbt1yQcKOWC0sg4byYog==");     // "1", encrypted
        store.SetString("looks_encoded", "AAAAAAAAAAAAAAAAAAAAAA==");  // Base64 of one block, but no value of ours
        store.SetString("name", "Player One");
        ASSERT_TRUE(store.Flush());
    }
    std::string DataDir() const { return dir_.Path().string(); }
    testing_support::TempDir dir_;
};

}  // namespace

TEST_F(PrefsCommand, ListsEveryKeyWithKindAndValue) {
    const auto before = Bytes(dir_.Path() / "prefs.sqlite");
    const ToolRun run = RunTool({"prefs", "list", "--data-dir", DataDir()});
    ASSERT_EQ(run.status, 0) << run.err;
    // Sorted by key, not in the order stored: the underscore comes before the small letters in
    // ASCII, and volume, stored second, is last.
    const std::vector<Json> expected = {
        {{"key", "_cash"}, {"kind", "int"}, {"value", 250}},
        {{"key", "is_welcome"}, {"kind", "string"}, {"value", "Uasbt1yQcKOWC0sg4byYog=="}},
        {{"key", "looks_encoded"}, {"kind", "string"}, {"value", "AAAAAAAAAAAAAAAAAAAAAA=="}},
        {{"key", "name"}, {"kind", "string"}, {"value", "Player One"}},
        {{"key", "volume"}, {"kind", "float"}, {"value", 0.5}},
    };
    EXPECT_EQ(Lines(run.out), expected);
    EXPECT_EQ(Bytes(dir_.Path() / "prefs.sqlite"), before) << "listing never writes";
    EXPECT_EQ(Names(dir_.Path()), std::vector<std::string>{"prefs.sqlite"}) << "no -wal or -shm left behind";
}

TEST_F(PrefsCommand, ListsAReadOnlyFolderAndTheCommitsStillInTheLog) {
    testing_support::SmallFileSystem fs;
    {
        engine::PrefsStore store(fs.Path());
        // No Flush here: the listing of 250 below relies on the value being in the file once the
        // store is destroyed at the end of this block.
        store.SetInt("_cash", 250);
    }
    // Where the file system cannot be made read-only there is nothing to test, so the test is
    // skipped with the reason instead of failing.
    if (!fs.SetReadOnly(true)) GTEST_SKIP() << fs.Limitation();
    ToolRun run = RunTool({"prefs", "list", "--data-dir", fs.Path().string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Json> expected250 = {{{"key", "_cash"}, {"kind", "int"}, {"value", 250}}};
    EXPECT_EQ(Lines(run.out), expected250);
    // The store below has to write, so the folder must be writable again before it opens.
    ASSERT_TRUE(fs.SetReadOnly(false));

    // A running game's newest commits are in its -wal until a checkpoint.
    engine::PrefsStore game(fs.Path());
    game.SetInt("_cash", 300);
    ASSERT_TRUE(game.Flush());
    // The game's store is still open during this listing. Closing the last connection would let
    // SQLite checkpoint the log and delete it, and 300 would then be read from the main file,
    // proving nothing about the -wal.
    run = RunTool({"prefs", "list", "--data-dir", fs.Path().string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Json> expected300 = {{{"key", "_cash"}, {"kind", "int"}, {"value", 300}}};
    EXPECT_EQ(Lines(run.out), expected300);
}

// What the listing cannot show is said on standard error: a row of a kind the
// store does not know, and a -wal that cannot be read (a read-only folder
// without the log's -shm), where the values shown are the last checkpointed.
TEST_F(PrefsCommand, WhatTheListingLeavesOutIsSaid) {
    {
        engine::PrefsStore store(dir_.Path());
        store.SetInt("_Mission", 7);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_.Path() / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    // Goes through SQLite directly because SetInt and its like choose the kind themselves. The
    // kinds the listing knows are in small letters, so INT is a stranger to it although int is
    // not.
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES('odd', 'INT', 5)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const ToolRun odd = RunTool({"prefs", "list", "--data-dir", DataDir()});
    ASSERT_EQ(odd.status, 0) << odd.err;
    // An unknown row does not fail the command: the status stays 0, the row is missing from the
    // output, and the warning names both key and kind.
    EXPECT_EQ(odd.out.find("\"odd\""), std::string::npos);
    EXPECT_NE(odd.err.find("warning: Prefs key \"odd\" has an unknown kind \"INT\""), std::string::npos) << odd.err;

    testing_support::SmallFileSystem fs;
    {
        testing_support::TempDir live;
        {
            engine::PrefsStore store(live.Path());
            // Closing this store moves 7 into the main file. The next store commits 9 and stays
            // open, so the copy holds 7 in prefs.sqlite and 9 in the -wal, and the value listed
            // tells which of them was read.
            store.SetInt("_Mission", 7);
        }
        // A killed game's newest commit, still in its -wal; the -shm is not copied along.
        engine::PrefsStore game(live.Path());
        game.SetInt("_Mission", 9);
        ASSERT_TRUE(game.Flush());
        // Must happen while the game's store is open, since its closing would fold the log into
        // the main file.
        for (const char* name : {"prefs.sqlite", "prefs.sqlite-wal"})
            std::filesystem::copy_file(live.Path() / name, fs.Path() / name);
    }
    if (!fs.SetReadOnly(true)) GTEST_SKIP() << fs.Limitation();
    const ToolRun stale = RunTool({"prefs", "list", "--data-dir", fs.Path().string()});
    // Comes before the checks, which can leave the test early, so that the file system is writable
    // again on every way out.
    ASSERT_TRUE(fs.SetReadOnly(false));
    ASSERT_EQ(stale.status, 0) << stale.err;
    // If SQLite managed to read the log after all, 9 is the right answer and no warning is due, so
    // the rest does not apply.
    if (stale.out.find("\"value\":9") != std::string::npos) GTEST_SKIP() << "SQLite read the log here";
    EXPECT_NE(stale.out.find("\"value\":7"), std::string::npos) << stale.out;
    EXPECT_NE(stale.err.find("warning: Prefs database " + (fs.Path() / "prefs.sqlite").string() + " read without its -wal file"),
              std::string::npos)
        << stale.err;
}

TEST_F(PrefsCommand, DecryptShowsTheTextOfEncryptedValuesOnly) {
    const ToolRun run = RunTool({"prefs", "list", "--data-dir", DataDir(), "--decrypt"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Json> lines = Lines(run.out);
    // Fatal, because the lines are indexed up to 4 below.
    ASSERT_EQ(lines.size(), 5u);
    // Index 1 is is_welcome, as the listing is sorted by key.
    EXPECT_EQ(lines[1]["decrypted"], "1");
    // The field must be absent, not empty. Index 2 is looks_encoded: being valid Base64 of the
    // right length is not enough to count as encrypted.
    for (std::size_t i : {0u, 2u, 3u, 4u}) EXPECT_FALSE(lines[i].contains("decrypted")) << lines[i].dump();
}

TEST_F(PrefsCommand, MissingOrForeignDatabaseExitsWithOne) {
    testing_support::TempDir empty;
    const ToolRun missing = RunTool({"prefs", "list", "--data-dir", empty.Path().string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot read the preferences"), std::string::npos) << missing.err;
    // SQLite creates a missing database when opened in its default mode; a listing must not leave
    // one behind.
    EXPECT_FALSE(std::filesystem::exists(empty.Path() / "prefs.sqlite")) << "nothing created";

    // Same folder, now with a file of the right name and the wrong content. It must be refused and
    // keep its bytes.
    std::ofstream(empty.Path() / "prefs.sqlite") << "this is no database, but somebody's file";
    const ToolRun foreign = RunTool({"prefs", "list", "--data-dir", empty.Path().string()});
    EXPECT_EQ(foreign.status, 1);
    EXPECT_EQ(Bytes(empty.Path() / "prefs.sqlite"), "this is no database, but somebody's file");
    EXPECT_NE(RunTool({"prefs", "list"}).status, 0) << "--data-dir is required";
}

// The store calls anything that is not a file "does not exist"; a folder or
// a loop of links by its name is there, and is named as what it is.
TEST(PrefsCommandPath, ADatabaseNameThatIsNoFileIsNamedAsWhatItIs) {
    testing_support::TempDir folder, loop;
    std::filesystem::create_directory(folder.Path() / "prefs.sqlite");
    // Both targets are relative and so resolve beside the links: prefs.sqlite leads to other and
    // other back to prefs.sqlite, until the system gives up with the error expected below.
    std::filesystem::create_symlink("other", loop.Path() / "prefs.sqlite");
    std::filesystem::create_symlink("prefs.sqlite", loop.Path() / "other");
    const std::pair<const testing_support::TempDir*, std::string> cases[] = {
        {&folder, "prefs.sqlite is a folder, not a database"},
        {&loop, "prefs.sqlite: Too many levels of symbolic links"},
    };
    for (const auto& [dir, message] : cases) {
        const ToolRun run = RunTool({"prefs", "list", "--data-dir", dir->Path().string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
}
