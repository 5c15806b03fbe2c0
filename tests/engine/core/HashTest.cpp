// SHA-1 text: known answers and the fixed format that cache validity compares exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Hash.h"

// The inputs are 0, 3, 56 and 1,000,000 bytes long. At 56 bytes the padding no longer fits the
// first 64-byte block, since 56 + 1 + 8 = 65, so a second block is needed.
TEST(Sha1Hex, KnownAnswers) {
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::Sha1Hex(c.input), c.digest) << "input of " << c.input.size() << " bytes";
        const std::vector<uint8_t> bytes(c.input.begin(), c.input.end());
        EXPECT_EQ(engine::Sha1Hex(bytes), c.digest) << "the byte overload, " << c.input.size() << " bytes";
    }
}

TEST(Sha1Hex, BinaryInputWithZerosIsHashedWhole) {
    const std::vector<uint8_t> withZeros = {0x00, 0xFF, 0x00, 0x10};
    const std::string text = engine::Sha1Hex(withZeros);
    // The shorter input is a prefix of the longer one, so equal digests would mean that hashing
    // stopped early.
    EXPECT_NE(text, engine::Sha1Hex(std::vector<uint8_t>{0x00, 0xFF}));
    // The length is given explicitly because a view built from the bare literal would end at its
    // first zero byte.
    EXPECT_EQ(text, engine::Sha1Hex(std::string_view("\x00\xFF\x00\x10", 4)));
    ASSERT_EQ(text.size(), 40u);
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos) << text;
}
