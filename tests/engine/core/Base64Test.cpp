// Base64 against the RFC 4648 vectors, and the strictness that the secure
// store relies on to turn a damaged stored text into a failed read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <openssl/evp.h>

#include "engine/core/Base64.h"

using namespace std::string_literals;

TEST(Base64, EncodesAndDecodesTheRfcVectors) {
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\0\0\xFF"s, "AAD/"},
        {"\xFB\xFF"s, "+/8="},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(engine::Base64::Encode(bytes), text);
        EXPECT_EQ(engine::Base64::Decode(text), bytes) << text;
    }
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    for (std::size_t length = 0; length <= all.size(); length += 7) {
        EXPECT_EQ(engine::Base64::Decode(engine::Base64::Encode(all.substr(0, length))), all.substr(0, length));
    }
}

// Our coder writes what OpenSSL's block coder writes and reads it back, for every
// length and every byte value in every place of a triple.
TEST(Base64, MatchesOpenSslsBlockCoder) {
    std::string bytes;
    for (int i = 0; i < 3 * 256 + 2; ++i) bytes += static_cast<char>((i * 85 + i / 256) & 0xFF);
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        const std::string piece = bytes.substr(0, length);
        std::string expected((length + 2) / 3 * 4 + 1, '\0');
        const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(expected.data()),
                                            reinterpret_cast<const unsigned char*>(piece.data()), static_cast<int>(length));
        expected.resize(static_cast<std::size_t>(written));
        ASSERT_EQ(engine::Base64::Encode(piece), expected) << length;
        ASSERT_EQ(engine::Base64::Decode(expected), piece) << length;
    }
}

TEST(Base64, RejectsWhatIsNotStrictBase64) {
    // The block coder alone would decode most of these to zeros or trimmed text.
    for (const char* text : {"Zg", "Zg=", "Zm9v=", "Q===", "====", "QQ==QQ==", "Zm9v\n", " Zm9v", "Z m9v", "Zm-v", "Zm_v", "Zm9\xC3",
                             // Unused bits after the last byte must be zero: these would decode as "f" and "fo".
                             "Zh==", "Zv==", "Zm9=", "Zm/="}) {
        EXPECT_EQ(engine::Base64::Decode(text), std::nullopt) << text;
    }
}
