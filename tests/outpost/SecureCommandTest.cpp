// `outpost secure` as a shipper runs it: stored texts as the game writes
// them (the openssl answers of tests/data), and a clear failure for bad input.
#include <gtest/gtest.h>

#include <fstream>

#include "RunTool.h"
#include "support/TempDir.h"

using outpost_tests::RunTool;
using outpost_tests::ToolRun;

TEST(SecureCommand, EncryptAndDecryptUseTheGamesSettings) {
    const std::vector<std::pair<std::string, std::string>> answers = {
        {"1", "Uasbt1yQcKOWC0sg4byYog=="},
        {"-1", "36sbl0YbYXol/wi4zx/8lQ=="},
        {"0123456789abcdefg", "O7Oep6FMsmqCJ8PsMqFAT3ZytxHkhpJsLvgLpiao9GQ="},
        {"", ""},
    };
    for (const auto& [text, stored] : answers) {
        const ToolRun encrypt = RunTool({"secure", "encrypt", text});
        EXPECT_EQ(encrypt.status, 0) << encrypt.err;
        EXPECT_EQ(encrypt.out, stored + "\n");
        const ToolRun decrypt = RunTool({"secure", "decrypt", stored});
        EXPECT_EQ(decrypt.status, 0) << decrypt.err;
        EXPECT_EQ(decrypt.out, text + "\n");
    }
}

TEST(SecureCommand, UnreadableStoredTextExitsWithOneAndAMessage) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Uasbt1yQcKOWC0sg4byYog", "not valid Base64"},
        {"not base64!", "not valid Base64"},
        // "Uasbt1yQcKOWC0sg4byYog==" with unused bits set in its last character: a damaged text.
        {"Uasbt1yQcKOWC0sg4byYoh==", "not valid Base64"},
        {"Uasbt1yQcKOWC0sg4byYov==", "not valid Base64"},
        {"QUJDREVGR0hJSktMTU5PUFE=", "not a whole number of 16-byte blocks"},
    };
    for (const auto& [stored, message] : cases) {
        const ToolRun run = RunTool({"secure", "decrypt", stored});
        EXPECT_EQ(run.status, 1) << stored;
        EXPECT_EQ(run.out, "") << stored;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
    EXPECT_NE(RunTool({"secure", "decrypt"}).status, 0) << "STORED is required";
}

namespace {

// Long values (a stored catalogue) come from a file or standard input; a
// value that is not UTF-8 would come back as replacement characters, so it is refused.
TEST(SecureCommandInput, FilesAndStandardInputCarryLongTextsAndBadUtf8IsRefused) {
    testing_support::TempDir dir;
    const std::string longText(150000, 'x');
    std::ofstream(dir.Path() / "long.txt", std::ios::binary) << longText << '\n';
    const ToolRun encrypt = RunTool({"secure", "encrypt", "--file", (dir.Path() / "long.txt").string()});
    ASSERT_EQ(encrypt.status, 0) << encrypt.err;
    std::ofstream(dir.Path() / "stored.txt", std::ios::binary) << encrypt.out;
    const ToolRun decrypt = RunTool({"secure", "decrypt", "--file", (dir.Path() / "stored.txt").string()});
    ASSERT_EQ(decrypt.status, 0) << decrypt.err;
    EXPECT_EQ(decrypt.out, longText + "\n") << "the file's last line end is not part of the value";

    std::ofstream(dir.Path() / "latin1.txt", std::ios::binary) << "caf\xe9";
    const ToolRun latin1 = RunTool({"secure", "encrypt", "--file", (dir.Path() / "latin1.txt").string()});
    EXPECT_EQ(latin1.status, 1);
    EXPECT_NE(latin1.err.find("not valid UTF-8"), std::string::npos) << latin1.err;

    const ToolRun nothing = RunTool({"secure", "encrypt"});
    EXPECT_EQ(nothing.status, 2) << "a missing value is a usage error";
    const ToolRun both = RunTool({"secure", "encrypt", "x", "--file", (dir.Path() / "long.txt").string()});
    EXPECT_EQ(both.status, 2);
}

// The line end a file or a pipe ends with is not part of the value, whichever system wrote it:
// "hello\r\n" stores what "hello" does, from a file and from standard input alike.
TEST(SecureCommandInput, AFinalLineEndOfEitherKindIsNotPartOfTheValue) {
    testing_support::TempDir dir;
    const ToolRun given = RunTool({"secure", "encrypt", "hello"});
    ASSERT_EQ(given.status, 0) << given.err;
    for (const char* text : {"hello", "hello\n", "hello\r\n"}) {
        const auto file = dir.Path() / "value.txt";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        const ToolRun fromFile = RunTool({"secure", "encrypt", "--file", file.string()});
        const ToolRun fromInput = RunTool({"secure", "encrypt", "-"}, {.redirections = "< " + file.string()});
        for (const ToolRun* run : {&fromFile, &fromInput}) {
            SCOPED_TRACE(testing::PrintToString(std::string(text)) + (run == &fromFile ? " from a file" : " from standard input"));
            EXPECT_EQ(run->status, 0) << run->err;
            EXPECT_EQ(run->out, given.out);
        }
    }
}

// Well-formed UTF-8 only: the first and last code points of each length are taken, the
// overlong forms just below them (E0 80..9F, F0 80..8F), the surrogates and everything past
// U+10FFFF (F4 90 and up) are refused.
TEST(SecureCommandInput, Utf8IsTakenUpToItsBoundsAndRefusedPastThem) {
    testing_support::TempDir dir;
    struct Case {
        const char* bytes;
        bool taken;
    };
    const Case cases[] = {
        {"\xC2\xA0", true},          {"\xDF\xBF", true},         {"\xE0\xA0\x80", true},
        {"\xED\x9F\xBF", true},     {"\xEE\x80\x80", true},     {"\xEF\xBF\xBF", true},
        {"\xF0\x90\x80\x80", true}, {"\xF4\x8F\xBF\xBF", true},
        {"\xC0\x80", false},         {"\xC1\xBF", false},         {"\xE0\x80\x80", false},
        {"\xE0\x9F\xBF", false},     {"\xED\xA0\x80", false},     {"\xED\xBF\xBF", false},
        {"\xF0\x80\x80\x80", false}, {"\xF0\x8F\xBF\xBF", false}, {"\xF4\x90\x80\x80", false},
        {"\xF4\xBF\xBF\xBF", false}, {"\xF5\x80\x80\x80", false}, {"\xE0\xA0", false},
    };
    const auto file = dir.Path() / "value.txt";
    for (const Case& c : cases) {
        const std::string text = std::string("a") + c.bytes + "z";
        SCOPED_TRACE(testing::PrintToString(text));
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        const ToolRun encrypt = RunTool({"secure", "encrypt", "--file", file.string()});
        if (!c.taken) {
            EXPECT_EQ(encrypt.status, 1);
            EXPECT_EQ(encrypt.out, "");
            EXPECT_NE(encrypt.err.find("not valid UTF-8"), std::string::npos) << encrypt.err;
            continue;
        }
        ASSERT_EQ(encrypt.status, 0) << encrypt.err;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << encrypt.out;
        const ToolRun decrypt = RunTool({"secure", "decrypt", "--file", file.string()});
        EXPECT_EQ(decrypt.status, 0) << decrypt.err;
        EXPECT_EQ(decrypt.out, text + "\n");
    }
}

// Standard input that cannot be read is a failure, never the empty value;
// an empty one that can be read is the empty value.
TEST(SecureCommandInput, StandardInputThatCannotBeReadFailsNamingWhy) {
    testing_support::TempDir dir;
    const std::pair<std::string, std::string> unreadable[] = {
        {"< " + dir.Path().string(), "cannot read standard input: Is a directory"},
        {"<&-", "cannot read standard input: Bad file descriptor"},
    };
    for (const char* command : {"encrypt", "decrypt"}) {
        for (const auto& [redirection, message] : unreadable) {
            SCOPED_TRACE(std::string(command) + " " + redirection);
            const ToolRun run = RunTool({"secure", command, "-"}, {.redirections = redirection});
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        }
        const ToolRun empty = RunTool({"secure", command, "-"}, {.redirections = "< /dev/null"});
        EXPECT_EQ(empty.status, 0) << empty.err;
        EXPECT_EQ(empty.out, "\n");
    }
}

// Every value encrypt takes comes back from decrypt as it was: the zero
// bytes the stored form would drop are refused, and the stored text of the
// longest value is read back.
TEST(SecureCommandInput, WhatEncryptTakesDecryptGivesBackUnchanged) {
    testing_support::TempDir dir;
    for (const std::string& zero : {std::string("abc\0", 4), std::string("a\0bc", 4)}) {
        std::ofstream(dir.Path() / "zero.txt", std::ios::binary | std::ios::trunc) << zero;
        const ToolRun run = RunTool({"secure", "encrypt", "--file", (dir.Path() / "zero.txt").string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("zero byte"), std::string::npos) << run.err;
    }

    const std::string longest(8 * 1024 * 1024, 'x');  // the most encrypt takes
    std::ofstream(dir.Path() / "longest.txt", std::ios::binary) << longest;
    const ToolRun encrypt = RunTool({"secure", "encrypt", "--file", (dir.Path() / "longest.txt").string()});
    ASSERT_EQ(encrypt.status, 0) << encrypt.err;
    std::ofstream(dir.Path() / "stored.txt", std::ios::binary) << encrypt.out;
    const ToolRun decrypt = RunTool({"secure", "decrypt", "--file", (dir.Path() / "stored.txt").string()});
    ASSERT_EQ(decrypt.status, 0) << decrypt.err;
    EXPECT_TRUE(decrypt.out == longest + "\n");
}

}  // namespace

TEST(SecureCommand, ValueThatIsNotPrintableTextIsShownEscaped) {
    // Decrypts to "ok", ESC "[31m", a backslash, a newline and the C1 control U+0085.
    const ToolRun run = RunTool({"secure", "decrypt", "29JIMrmDPWPjvz4FvC+Ysw=="});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "ok\\x1B[31m\\\\\\x0A\\xC2\\x85\n");
    EXPECT_NE(run.err.find("not all printable text"), std::string::npos) << run.err;
}
