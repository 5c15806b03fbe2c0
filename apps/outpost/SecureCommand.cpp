// `outpost secure`: the stored text for a value, and the value in a stored
// text, with the cipher settings of the game's configuration data.
#include <cstdint>
#include <iostream>
#include <sstream>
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

// A stored catalogue is far longer than a command line may be, so a value
// also comes from a file or from standard input ("-"); a trailing line end
// there belongs to the file, not to the value.
std::string ReadInput(const SecureInput& input, const char* what) {
    const bool positional = input.given && input.given->count() > 0;
    if (!input.file.empty() && positional) throw CommandFailure(std::string("give ") + what + " or --file, not both", 2);
    if (input.file.empty() && !positional) throw CommandFailure(std::string("give ") + what + ", - or --file", 2);
    std::string text;
    if (!input.file.empty()) {
        text = ReadFileText(input.file);
    } else if (input.argument == "-") {
        std::ostringstream all;
        all << std::cin.rdbuf();
        text = all.str();
    } else {
        return input.argument;
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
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
        const std::string value = ReadInput(*text, "TEXT");
        if (!IsUtf8(value)) throw CommandFailure("the text is not valid UTF-8; the game stores texts as UTF-8");
        const auto settings = Secure::SecuritySettings::FromGameConfig(GameConfigText());
        std::cout << Secure::SecurityManager::Encrypt(settings, value) << '\n';
    });

    auto stored = std::make_shared<SecureInput>();
    CLI::App* decrypt = secure->add_subcommand("decrypt", "Print the text that STORED holds");
    AddAssetsOption(*decrypt);
    decrypt->footer("Example: outpost secure decrypt \"$(outpost secure encrypt hello)\"");
    AddInput(*decrypt, *stored, "STORED", "A stored text (Base64)");
    decrypt->callback([stored] {
        const std::string value = ReadInput(*stored, "STORED");
        const auto settings = Secure::SecuritySettings::FromGameConfig(GameConfigText());
        try {
            std::cout << Secure::SecurityManager::Decrypt(settings, value) << '\n';
        } catch (const Secure::SecureReadError& error) {
            throw CommandFailure(error.what());
        }
    });
}

}  // namespace outpost
