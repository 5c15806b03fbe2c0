// The encrypted value format against answers computed outside our code with
// the openssl command-line tool, plus the store's read failures.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/SecurityManager.h"

using Secure::SecureReadError;
using Secure::SecurityManager;
using Secure::SecuritySettings;
using namespace std::string_literals;

namespace {

// Known answers, made with OpenSSL 3.0 like this (PASS, SALT, IV_TEXT the settings):
//   KEY=$(openssl kdf -keylen 32 -kdfopt digest:SHA1 -kdfopt "pass:$PASS" -kdfopt "salt:$SALT" -kdfopt iter:1000 PBKDF2 | tr -d ':')
//   IV=$(printf '%s' "$IV_TEXT" | xxd -p)
//   printf -- "$TEXT" > in.bin; n=$(stat -c%s in.bin); head -c $(( (16 - n % 16) % 16 )) /dev/zero >> in.bin
//   openssl enc -aes-256-cbc -nopad -K "$KEY" -iv "$IV" -in in.bin | base64 -w0
constexpr const char* DEFAULT_KEY_HEX = "644EC034E6F707B6B3232930B64D47E0F28C283392DBCACBD8EBCD7CF181F370";

// The three texts differ in some rows: "abc" followed by two zero bytes is stored as one block and
// read back as "abc", and ill-formed UTF-8 reads back with replacement characters.
struct KnownAnswer {
    std::string plain;   // what is encrypted
    std::string stored;  // Base64 as openssl gave it
    std::string read;    // what a read gives back
};

// Built on the first call and then shared by reference. A row whose text holds a zero byte needs
// the s suffix: "abc\0\0"s is five bytes long, while the same literal without it would end at the
// first zero and repeat the plain "abc" row.
const std::vector<KnownAnswer>& DefaultAnswers() {
    static const std::vector<KnownAnswer> answers = {
        {"1", "Uasbt1yQcKOWC0sg4byYog==", "1"},
        {"-1", "36sbl0YbYXol/wi4zx/8lQ==", "-1"},
        {"0", "Njr6vT3Cu0jlbjdut02i/g==", "0"},
        {"2147483647", "WE+lMUW0Cq4gfbEJoRB63A==", "2147483647"},
        {"-2147483648", "IrjXlx2F14OORm6no8AKsA==", "-2147483648"},
        {"", "", ""},
        {"0123456789abcdef", "O7Oep6FMsmqCJ8PsMqFATw==", "0123456789abcdef"},
        {"0123456789abcdefg", "O7Oep6FMsmqCJ8PsMqFAT3ZytxHkhpJsLvgLpiao9GQ=", "0123456789abcdefg"},
        {"0123456789abcdef0123456789abcdef", "O7Oep6FMsmqCJ8PsMqFATz6L21W0h/lNZLF4LYWjjAs=", "0123456789abcdef0123456789abcdef"},
        // Trailing U+0000 is indistinguishable from the zero padding.
        {"abc\0\0"s, "/2wMibL3uxKsD8RdpJMQ9w==", "abc"},
        {"abc", "/2wMibL3uxKsD8RdpJMQ9w==", "abc"},
        {"0123456789abcdef"s + std::string(16, '\0'), "O7Oep6FMsmqCJ8PsMqFAT4dFiuTmBqbFtAux9bYoi6s=", "0123456789abcdef"},
        {"a\0b"s, "EXl6XCcs1B5fdfZeqI2CBQ==", "a\0b"s},
        {"Gr\xC3\xBC\xC3\x9F" "e, \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x8E\xAF", "bSyvruU588cAcILMI5BmplDfC1TXlqaI58GlmkCM5z0=",
         "Gr\xC3\xBC\xC3\x9F" "e, \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x8E\xAF"},
        {"[]", "Q6FG7L5/QoK+rdldbBGzmA==", "[]"},
        {"1.5", "Hhb9/OoI6plcyUS7fo3Peg==", "1.5"},
        {"-3.402823E+38", "el/EXM4nGYvcr90GrM85fQ==", "-3.402823E+38"},
        // Bytes that are no UTF-8 read as U+FFFD, one per ill-formed part.
        {"\xFF\xFE" "A", "gGhsVvwmOW4kIW7A1pqsiA==", "\xEF\xBF\xBD\xEF\xBF\xBD" "A"},
        {"\xE4\xB8" "A\xFF", "VZpnVVMM+KytI5vftPloHQ==", "\xEF\xBF\xBD" "A\xEF\xBF\xBD"},
        {"\xED\xA0\x80x", "9cAcu5ypOdBfgM73sujLfA==", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"},
    };
    return answers;
}

// A build's own settings; its answers were made with the same commands.
SecuritySettings OtherSettings() {
    // All three members differ from the defaults, so an implementation that ignored one of them
    // would miss the known answers. The vector keeps the required 16 bytes.
    SecuritySettings settings;
    settings.passwordHash = "another pass phrase";
    settings.saltKey = "another salt";
    settings.ivKey = "0123456789abcdef";
    return settings;
}

// Writes the high half of a byte first and uses capital digits, because the result is compared as
// text with the expected hex: 0x64 becomes "64" and 0xC0 becomes "C0". Reading the bytes as
// unsigned keeps the shift from giving a negative index.
std::string Hex(const SecurityManager::Key& key) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char byte : key) {
        hex += DIGITS[byte >> 4];
        hex += DIGITS[byte & 0xF];
    }
    return hex;
}

}  // namespace

// Pins the literal defaults and the keys derived from them, since a changed default would make
// values stored earlier unreadable.
TEST(SecurityManager, DefaultSettingsAreTheShippedOnes) {
    const SecuritySettings settings;
    EXPECT_EQ(settings.passwordHash, "Gv4%Wq9=Jd2+Xe7?Lb5~Ty8^Kf3&");
    EXPECT_EQ(settings.saltKey, "Mz6+Pa1?Uc8=Rn3~Qs5^Wd0%Ye7&Bh4");
    EXPECT_EQ(settings.ivKey, "Kp7=Tx2?Hm9~Db4+");
    // This reads the settings in force for the whole process, so it holds only while no earlier
    // test leaves others installed. The test that replaces them puts the defaults back at its end.
    EXPECT_EQ(SecurityManager::Settings(), settings);
    EXPECT_EQ(Hex(SecurityManager::DeriveKey(settings)), DEFAULT_KEY_HEX);
    EXPECT_EQ(Hex(SecurityManager::DeriveKey(OtherSettings())), "BFA0EC992FE29BA73EE0CE639D85105682BEF24EB41C021E32CFDD979EDD87FA");
}

// Checks the two directions separately against outside answers. A round trip alone would also pass
// if both directions shared the same mistake.
TEST(SecurityManager, EncryptAndDecryptMatchOpensslAnswers) {
    for (const KnownAnswer& answer : DefaultAnswers()) {
        // A failure is labelled with the Base64 text, which is printable even in the rows whose
        // plain text holds zero bytes or ill-formed UTF-8.
        SCOPED_TRACE(answer.stored);
        EXPECT_EQ(SecurityManager::Encrypt(answer.plain), answer.stored);
        // Compared with the read text rather than the plain one, because padding zeros are dropped
        // and ill-formed bytes replaced on the way back.
        EXPECT_EQ(SecurityManager::Decrypt(answer.stored), answer.read);
    }
    // A pass phrase, salt and vector of a build's own are all used.
    const SecuritySettings other = OtherSettings();
    // The literal is split after \x9F because a hex escape takes every hex digit that follows, and
    // the "e" would become part of it.
    const std::string nonAscii = "Gr\xC3\xBC\xC3\x9F" "e, \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x8E\xAF";
    // Settings passed as an argument apply to this call alone, so nothing has to be restored
    // afterwards.
    EXPECT_EQ(SecurityManager::Encrypt(other, "1"), "W+1IebDkgBawVDD8Lt5HWg==");
    EXPECT_EQ(SecurityManager::Encrypt(other, nonAscii), "VD/9ui1X9aHA+PzVuggyDuBWy1qIMmZQdwhIAJQcRL8=");
    EXPECT_EQ(SecurityManager::Decrypt(other, "VD/9ui1X9aHA+PzVuggyDuBWy1qIMmZQdwhIAJQcRL8="), nonAscii);
}

TEST(SecurityManager, StoredLengthFollowsWholeBlocks) {
    // 1..16 bytes are one block (24 characters), 17..32 two (44), none for the empty text.
    EXPECT_EQ(SecurityManager::Encrypt(1).size(), 24u);
    // A text that already fills its block gets no extra one. A padding scheme that always adds
    // bytes would need two blocks here and give 44 characters.
    EXPECT_EQ(SecurityManager::Encrypt(std::string(16, 'x')).size(), 24u);
    EXPECT_EQ(SecurityManager::Encrypt(std::string(17, 'x')).size(), 44u);
    EXPECT_EQ(SecurityManager::Encrypt(std::string(32, 'x')).size(), 44u);
    // 33 bytes are padded to 48, and Base64 turns every 3 bytes into 4 characters: 48 / 3 * 4 =
    // 64, with no "=" at the end.
    EXPECT_EQ(SecurityManager::Encrypt(std::string(33, 'x')).size(), 64u);
    EXPECT_EQ(SecurityManager::Encrypt(""), "");
}

// A number is first turned into text and that text is encrypted, so the expected values are the
// ones the table holds for "1", "-1", "1.5" and "-3.402823E+38".
TEST(SecurityManager, ValuesEncryptThroughTheirTextForm) {
    EXPECT_EQ(SecurityManager::Encrypt(1), "Uasbt1yQcKOWC0sg4byYog==");
    EXPECT_EQ(SecurityManager::Encrypt(-1), "36sbl0YbYXol/wi4zx/8lQ==");
    // A bool is written as "1" or "0", not as a word, so it shares its stored form with the
    // integer.
    EXPECT_EQ(SecurityManager::Encrypt(true), SecurityManager::Encrypt(1));
    EXPECT_EQ(SecurityManager::Encrypt(false), SecurityManager::Encrypt(0));
    EXPECT_EQ(SecurityManager::Encrypt(1.5f), "Hhb9/OoI6plcyUS7fo3Peg==");
    EXPECT_EQ(SecurityManager::Encrypt(-FLT_MAX), "el/EXM4nGYvcr90GrM85fQ==");

    // The expected form has at most seven significant digits: 3.14159274 becomes "3.141593". The
    // rows also mark where the exponent form starts: 0.0001 and 1234567 are written out, while
    // 0.00001 becomes "1E-05" and 10000000 becomes "1E+07". The exponent carries a sign and at
    // least two digits.
    const std::vector<std::pair<float, std::string>> floats = {
        {0.0f, "0"},           {1.5f, "1.5"},         {-0.25f, "-0.25"},        {100.0f, "100"},
        {0.1f, "0.1"},         {3.14159274f, "3.141593"}, {0.0001f, "0.0001"},  {0.00001f, "1E-05"},
        {1234567.0f, "1234567"}, {12345678.0f, "1.234568E+07"}, {1e7f, "1E+07"}, {-FLT_MAX, "-3.402823E+38"},
        {1e-30f, "1E-30"},
    };
    for (const auto& [value, text] : floats) EXPECT_EQ(SecurityManager::TextForm(value), text) << value;
    // Written as a subtraction because 2147483648 does not fit an int, so the plain negative
    // literal would have a wider type and would not test the int form.
    EXPECT_EQ(SecurityManager::TextForm(-2147483647 - 1), "-2147483648");
}

// The overload with an output argument decrypts first and then converts the text to the argument's
// type.
TEST(SecurityManager, NumberReadsConvertTheDecryptedText) {
    // Starts at a value that is none of the answers, so a read that left the variable alone would
    // be noticed.
    int integer = 7;
    SecurityManager::Decrypt("36sbl0YbYXol/wi4zx/8lQ==", integer);
    EXPECT_EQ(integer, -1);
    SecurityManager::Decrypt("IrjXlx2F14OORm6no8AKsA==", integer);
    EXPECT_EQ(integer, -2147483647 - 1);
    float number = 0.0f;
    SecurityManager::Decrypt("Hhb9/OoI6plcyUS7fo3Peg==", number);
    EXPECT_EQ(number, 1.5f);
    SecurityManager::Decrypt(SecurityManager::Encrypt(-FLT_MAX), number);
    // The text form keeps seven digits, so the largest float does not come back exactly: it is
    // written as -3.402823E+38 and read as that slightly smaller magnitude.
    EXPECT_EQ(number, -3.402823e38f);
    std::string text;
    SecurityManager::Decrypt("/2wMibL3uxKsD8RdpJMQ9w==", text);
    EXPECT_EQ(text, "abc");

    // A type that no text converts to gets its zero value.
    struct Opaque {
        int a;
        double b;
    };
    // Both members start away from zero, so the checks below see them being overwritten. The
    // stored text is a readable "1", so the zeros come from the type having no conversion, unlike
    // a failed read, which leaves the value untouched.
    Opaque opaque{5, 2.5};
    SecurityManager::Decrypt("Uasbt1yQcKOWC0sg4byYog==", opaque);
    EXPECT_EQ(opaque.a, 0);
    EXPECT_EQ(opaque.b, 0.0);
}

// Decoding is strict: blanks, line breaks, missing padding and padding in the middle are errors
// rather than being skipped, and the caller's variable must survive the error.
TEST(SecurityManager, UnreadableStoredTextsFailAndLeaveTheValue) {
    const std::vector<std::string> notBase64 = {
        "not base64!",
        "Uasbt1yQcKOWC0sg4byYog",            // padding missing
        "Uasbt1yQcKOWC0sg4byYog=",           // padding short
        "Uasbt1yQcKOWC0sg\n4byYog==",        // line break
        " Uasbt1yQcKOWC0sg4byYog==",         // blank
        "Uasb=1yQcKOWC0sg4byYog==",          // padding inside
        "Uasbt1yQcKOWC0sg4byYog==Uasbt1yQcKOWC0sg4byYog==",
        "====",
    };
    for (const std::string& stored : notBase64) {
        // A fresh value for every text, so a variable changed by one failed read cannot hide what
        // the next one does.
        std::string text = "kept";
        EXPECT_THROW(SecurityManager::Decrypt(stored, text), SecureReadError) << stored;
        EXPECT_EQ(text, "kept");
    }
    // Valid Base64 that does not hold whole blocks.
    for (const std::string stored : {"AAAA", "QUJDREVGR0hJSktMTU5PUA==QQ==", "QUJDREVGR0hJSktMTU5PUFE="}) {
        // "AAAA" decodes to 3 bytes and the text ending in a single "=" to 17, and neither is a
        // multiple of 16.
        EXPECT_THROW(SecurityManager::Decrypt(stored), SecureReadError) << stored;
    }
    // EXPECT_THROW checks the type alone, so the message needs its own try block. FAIL makes the
    // test fail if the call returns instead of throwing.
    try {
        SecurityManager::Decrypt("AAAA");
        FAIL() << "no error";
    } catch (const SecureReadError& error) {
        EXPECT_STREQ(error.what(), "Secure: stored value holds 3 bytes, not a whole number of 16-byte blocks");
    }
}

TEST(SecurityManager, NumberReadOfANonNumberFails) {
    // The whole text must be a number in range: "2147483648" and "-2147483649" lie one step
    // outside int, and "1 " and " 1" fail for their blank. The empty text decrypts without error,
    // so there it is the conversion that throws.
    const std::vector<std::string> notIntegers = {"", "abc", "1.5", "2147483648", "-2147483649", "+-1", "1 ", " 1", "0x10", "-"};
    for (const std::string& text : notIntegers) {
        int value = 42;
        EXPECT_THROW(SecurityManager::Decrypt(SecurityManager::Encrypt(text), value), SecureReadError) << '"' << text << '"';
        EXPECT_EQ(value, 42);
    }
    // The decimal sign is a point, a trailing "f" is not accepted, and "1e999" is refused for
    // being too large instead of becoming infinity.
    const std::vector<std::string> notFloats = {"", "abc", "1,5", "1.5f", "--1", "1e999"};
    for (const std::string& text : notFloats) {
        float value = 4.0f;
        EXPECT_THROW(SecurityManager::Decrypt(SecurityManager::Encrypt(text), value), SecureReadError) << '"' << text << '"';
        EXPECT_EQ(value, 4.0f);
    }
    // The range follows the target type: the text that was one too large for int is an ordinary
    // long long.
    long long wide = 0;
    SecurityManager::Decrypt(SecurityManager::Encrypt("2147483648"), wide);
    EXPECT_EQ(wide, 2147483648LL);
}

TEST(SecurityManager, TextsRoundTrip) {
    std::vector<std::string> texts = {"", "x", "-2147483648", "{\"a\":[1,2,3],\"b\":\"\xC3\xA9\"}", "line\nbreak\ttab", "\xF0\x9F\x8E\xAF"};
    // Lengths 1 to 50 span one to four blocks and include the exact fits 16, 32 and 48. The letter
    // changes with the length, for example "b" at length 1 and "z" at length 25. None of these
    // texts ends in a zero byte or is ill-formed, as such texts would not read back unchanged.
    for (std::size_t length = 1; length <= 50; ++length) texts.push_back(std::string(length, static_cast<char>('a' + length % 26)));
    for (const std::string& text : texts) {
        EXPECT_EQ(SecurityManager::Decrypt(SecurityManager::Encrypt(text)), text) << text;
        EXPECT_EQ(SecurityManager::Decrypt(OtherSettings(), SecurityManager::Encrypt(OtherSettings(), text)), text) << text;
    }
}

// A read gives back well-formed UTF-8 only: at the bounds of the three- and four-byte forms
// the first and last code points are kept, and the overlong forms below them (E0 80..9F,
// F0 80..8F) and what lies past U+10FFFF (F4 90 and up) read as U+FFFD, one per byte.
TEST(SecurityManager, ReadsKeepUtf8UpToItsBoundsAndReplaceWhatIsPastThem) {
    const std::string bad = "\xEF\xBF\xBD";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\xE0\xA0\x80", "\xE0\xA0\x80"},
        {"\xEF\xBF\xBF", "\xEF\xBF\xBF"},
        {"\xF0\x90\x80\x80", "\xF0\x90\x80\x80"},
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"\xE0\x80\x80", bad + bad + bad},
        {"\xE0\x9F\xBF", bad + bad + bad},
        {"\xF0\x80\x80\x80", bad + bad + bad + bad},
        {"\xF0\x8F\xBF\xBF", bad + bad + bad + bad},
        {"\xF4\x90\x80\x80", bad + bad + bad + bad},
        {"\xF4\xBF\xBF\xBF", bad + bad + bad + bad},
    };
    for (const auto& [bytes, read] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EQ(SecurityManager::Decrypt(SecurityManager::Encrypt("a" + bytes + "z")), "a" + read + "z");
    }
}

// The format carries no check value, so decrypting with another key yields different bytes instead
// of an error. The inputs are fixed, so the outcome is the same on every run. Dumping the text as
// JSON would throw if it were not valid UTF-8.
TEST(SecurityManager, WrongSettingsReadOtherBytesNeverTheValue) {
    const std::string read = SecurityManager::Decrypt(OtherSettings(), SecurityManager::Encrypt("1"));
    EXPECT_NE(read, "1");
    // What comes back is still a well-formed text: it can go into a log or a trace.
    EXPECT_NO_THROW((void)nlohmann::json(read).dump());
    // An integer read is where the wrong settings surface, because the text that came back is not
    // a number.
    EXPECT_THROW(SecurityManager::ParseInteger(read, INT32_MIN, INT32_MAX), SecureReadError);
}

TEST(SecurityManager, CachedKeysGiveTheSameOutputAsFreshOnes) {
    // Cycling through more settings than the cache keeps forces evictions and re-derivations.
    std::vector<SecuritySettings> settings;
    // The index modulo 10 gives ten different salts and repeats "salt-0" and "salt-1" at the end.
    // With the two settings added below, the list has 14 entries and 12 different ones.
    for (int i = 0; i < 12; ++i) {
        SecuritySettings s;
        s.saltKey = "salt-" + std::to_string(i % 10);
        settings.push_back(s);
    }
    settings.push_back(SecuritySettings{});
    settings.push_back(OtherSettings());
    // Later rounds come back to settings used before, after the others have passed through the
    // cache.
    for (int round = 0; round < 3; ++round) {
        for (const SecuritySettings& s : settings) {
            // Two calls in a row let the second find the key the first one used. Equality alone
            // would not expose a key that is wrong both times, which is why known answers follow
            // after the loop.
            EXPECT_EQ(SecurityManager::Encrypt(s, "payload"), SecurityManager::Encrypt(s, "payload"));
        }
        EXPECT_EQ(SecurityManager::Encrypt(SecuritySettings{}, "1"), "Uasbt1yQcKOWC0sg4byYog==");
        EXPECT_EQ(SecurityManager::Encrypt(OtherSettings(), "1"), "W+1IebDkgBawVDD8Lt5HWg==");
    }
    // The vector is not part of the key: same key, other vector, other first block.
    SecuritySettings otherVector;
    // Password and salt stay at their defaults, so the derived key is equal and the vector alone
    // changes the output. A cached key must therefore not bring its old vector along.
    otherVector.ivKey = "0123456789abcdef";
    EXPECT_EQ(SecurityManager::DeriveKey(otherVector), SecurityManager::DeriveKey(SecuritySettings{}));
    EXPECT_NE(SecurityManager::Encrypt(otherVector, "1"), "Uasbt1yQcKOWC0sg4byYog==");
}

// Settings that differ in the salt alone derive other keys; each has its own known answer
// (openssl, as above), whichever of them was used first in this program, so a key kept for one
// is never taken for another.
TEST(SecurityManager, SettingsThatDifferOnlyInTheSaltGiveTheirOwnKnownAnswers) {
    struct SaltAnswer {
        const char* salt;  // nullptr: the shipped one
        const char* stored;
    };
    const SaltAnswer answers[] = {
        {"salt-0", "Fz5gsnXX8boizIDPYs7f8w=="},
        {nullptr, "Uasbt1yQcKOWC0sg4byYog=="},
        {"salt-1", "MHJLG97o2IIK7waQDzDuCQ=="},
    };
    for (int round = 0; round < 2; ++round) {
        for (const SaltAnswer& answer : answers) {
            SecuritySettings settings;
            if (answer.salt) settings.saltKey = answer.salt;
            SCOPED_TRACE(settings.saltKey);
            EXPECT_EQ(SecurityManager::Encrypt(settings, "1"), answer.stored);
            EXPECT_EQ(SecurityManager::Decrypt(settings, answer.stored), "1");
        }
    }
}

TEST(SecurityManager, ThreadsEachGetCorrectOutputs) {
    std::vector<std::thread> threads;
    // One counter per thread, sized before the threads start, so no two threads write the same
    // element and the vector never moves while they hold a reference to it.
    std::vector<int> failures(6, 0);
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 50; ++i) {
                // Settings alternate from call to call, and neighbouring threads start on opposite
                // ones: thread 0 begins with the other settings, thread 1 with the defaults.
                // Concurrent calls thus keep asking for different keys.
                const bool useOther = (i + t) % 2 == 0;
                const std::string stored = useOther ? SecurityManager::Encrypt(OtherSettings(), "1")
                                                    : SecurityManager::Encrypt(SecuritySettings{}, "1");
                if (stored != (useOther ? "W+1IebDkgBawVDD8Lt5HWg==" : "Uasbt1yQcKOWC0sg4byYog==")) ++failures[t];
            }
        });
    }
    // The counters may be read only after the joins, which make the threads' writes visible here.
    for (auto& thread : threads) thread.join();
    for (int count : failures) EXPECT_EQ(count, 0);
}

TEST(SecurityManager, SettingsAreReplaceableAndChecked) {
    // The vectors have 5, 17 and 16 bytes. The last holds 15 characters, one of them outside
    // ASCII, so a byte count of 16 alone is not enough to be accepted.
    for (const char* iv : {"short", "0123456789abcdefg", "0123456789abcd\xC3\xA9"}) {
        SecuritySettings bad;
        bad.ivKey = iv;
        EXPECT_THROW(SecurityManager::SetSettings(bad), std::invalid_argument) << iv;
        EXPECT_THROW(SecurityManager::Encrypt(bad, "1"), std::invalid_argument) << iv;
    }
    // A refused block must leave the settings that were in force before.
    EXPECT_EQ(SecurityManager::Settings(), SecuritySettings{});

    SecurityManager::SetSettings(OtherSettings());
    EXPECT_EQ(SecurityManager::Encrypt("1"), "W+1IebDkgBawVDD8Lt5HWg==");
    EXPECT_EQ(SecurityManager::Decrypt("W+1IebDkgBawVDD8Lt5HWg=="), "1");
    // The replacement lasts for the whole process, so the defaults must return before another test
    // runs. A failed EXPECT above does not leave the test, so this line is still reached.
    SecurityManager::SetSettings(SecuritySettings{});
    EXPECT_EQ(SecurityManager::Encrypt("1"), "Uasbt1yQcKOWC0sg4byYog==");
}
