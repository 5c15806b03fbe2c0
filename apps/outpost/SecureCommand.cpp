// `outpost secure`: the stored text for a value, and the value in a stored
// text, with the cipher settings of the game's configuration data.
#include <cstdint>
#include <iostream>
#include <string_view>
#include <memory>

#include "Commands.h"
#include "data/SecurityManager.h"
#include "data/SecuritySettings.h"

namespace outpost {

namespace {

struct SecureInput {
    std::string argument;
    std::string file;
    CLI::Option* given = nullptr;  // the positional, to tell "" from nothing
};

// A value may be as long as a document the game reads (a stored catalogue is
// one); a stored text as long as the stored form of such a value with a line
// end, so that decrypt reads back whatever encrypt printed.
constexpr ReadLimit VALUE_LIMIT{MAX_DOCUMENT_BYTES, "the most the game reads of a value"};
constexpr ReadLimit STORED_LIMIT{Secure::SecurityManager::StoredTextLength(MAX_DOCUMENT_BYTES) + 2,
                                 "the stored text of the longest value the game reads, with a line end"};

// A stored catalogue is far longer than a command line may be, so a value
// also comes from a file or from standard input ("-"); a trailing line end
// there belongs to the file, not to the value.
std::string ReadInput(const SecureInput& input, const char* what, const ReadLimit& limit) {
    const bool positional = input.given && input.given->count() > 0;
    if (!input.file.empty() && positional) throw CommandFailure(std::string("give ") + what + " or --file, not both", 2);
    if (input.file.empty() && !positional) throw CommandFailure(std::string("give ") + what + ", - or --file", 2);
    std::string text;
    if (!input.file.empty()) {
        text = ReadFileText(input.file, limit);
    } else if (input.argument == "-") {
        text = ReadStandardInput(limit);
    } else {
        return input.argument;
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
}

// The stored form reads zero bytes at a value's end as its padding, so "abc\0"
// would come back as "abc". A command line cannot carry a zero byte and no
// text of the game holds one, so a file's or a pipe's is refused wherever it is.
void RefuseZeroBytes(std::string_view value) {
    if (const std::size_t at = value.find('\0'); at != std::string_view::npos)
        throw CommandFailure("the text holds a zero byte (at byte " + std::to_string(at) +
                             "); the stored form reads zero bytes at its end as padding, and the game's texts hold none");
}

// Only well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        std::uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr std::uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < SMALLEST[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// Length of the valid UTF-8 sequence of a printable character at text[at], or 0.
std::size_t PrintableSequence(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead >= 0x20 && lead < 0x7f) return lead == '\\' ? 0 : 1;
    std::size_t length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    std::uint32_t code = lead & (0xff >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3f);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xd800 && code <= 0xdfff;
    const bool c1Control = code >= 0x80 && code < 0xa0;
    if (overlong || surrogate || c1Control || code > 0x10ffff) return 0;
    return length;
}

// The text as a terminal may show it: printable UTF-8 as it is, a backslash
// as "\\", every other byte (controls, broken sequences) as \xNN.
std::string Escaped(std::string_view text, bool& changed) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    changed = false;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t length = PrintableSequence(text, i)) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i++]);
        changed = true;
        if (c == '\\') {
            out += "\\\\";
        } else {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

void AddInput(CLI::App& command, SecureInput& input, const char* name, const char* description) {
    input.given = command.add_option(name, input.argument, std::string(description) + ", or - for standard input");
    command.add_option("--file", input.file, "Read it from this file instead");
}

}  // namespace

void RegisterSecureCommand(CLI::App& app) {
    CLI::App* secure = app.add_subcommand("secure", "Encrypt or decrypt a value of the secure preference store");
    secure->require_subcommand(1);

    auto text = std::make_shared<SecureInput>();
    CLI::App* encrypt = secure->add_subcommand("encrypt", "Print the stored text for TEXT");
    AddAssetsOption(*encrypt);
    encrypt->footer("Example: outpost secure encrypt 1   (the stored text of the integer 1); outpost secure encrypt --file catalogue.json");
    AddInput(*encrypt, *text, "TEXT", "The value's text form (an integer's decimal digits, a text itself)");
    encrypt->callback([text] {
        const std::string value = ReadInput(*text, "TEXT", VALUE_LIMIT);
        if (!IsUtf8(value)) throw CommandFailure("the text is not valid UTF-8; the game stores texts as UTF-8");
        RefuseZeroBytes(value);
        const auto settings = Secure::SecuritySettings::FromGameConfig(GameConfig());
        std::cout << Secure::SecurityManager::Encrypt(settings, value) << '\n';
    });

    auto stored = std::make_shared<SecureInput>();
    CLI::App* decrypt = secure->add_subcommand("decrypt", "Print the text that STORED holds");
    AddAssetsOption(*decrypt);
    decrypt->footer("Example: outpost secure decrypt \"$(outpost secure encrypt hello)\"");
    AddInput(*decrypt, *stored, "STORED", "A stored text (Base64)");
    decrypt->callback([stored] {
        const std::string value = ReadInput(*stored, "STORED", STORED_LIMIT);
        const auto settings = Secure::SecuritySettings::FromGameConfig(GameConfig());
        try {
            bool escaped = false;
            std::cout << Escaped(Secure::SecurityManager::Decrypt(settings, value), escaped) << '\n';
            if (escaped)
                std::cerr << "outpost: the value is not all printable text; other bytes are shown as \\xNN, a backslash as \\\\\n";
        } catch (const Secure::SecureReadError& error) {
            throw CommandFailure(error.what());
        }
    });
}

}  // namespace outpost
