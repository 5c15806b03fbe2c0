// `outpost secure` as a shipper runs it: stored texts as the game writes
// them (the openssl answers of tests/data), and a clear failure for bad input.
#include <gtest/gtest.h>

#include "RunTool.h"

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
