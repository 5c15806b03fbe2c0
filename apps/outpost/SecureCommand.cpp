// `outpost secure`: the stored text for a value, and the value in a stored
// text, with the cipher settings of the game's configuration data.
#include <iostream>
#include <memory>

#include "Commands.h"
#include "data/SecurityManager.h"
#include "data/SecuritySettings.h"

namespace outpost {

void RegisterSecureCommand(CLI::App& app) {
    CLI::App* secure = app.add_subcommand("secure", "Encrypt or decrypt a value of the secure preference store");
    secure->require_subcommand(1);

    auto text = std::make_shared<std::string>();
    CLI::App* encrypt = secure->add_subcommand("encrypt", "Print the stored text for TEXT");
    encrypt->add_option("TEXT", *text, "The value's text form (an integer's decimal digits, a text itself)")->required();
    encrypt->callback([text] {
        const auto settings = Secure::SecuritySettings::FromGameConfig(GameConfigText());
        std::cout << Secure::SecurityManager::Encrypt(settings, *text) << '\n';
    });

    auto stored = std::make_shared<std::string>();
    CLI::App* decrypt = secure->add_subcommand("decrypt", "Print the text that STORED holds");
    decrypt->add_option("STORED", *stored, "A stored text (Base64)")->required();
    decrypt->callback([stored] {
        const auto settings = Secure::SecuritySettings::FromGameConfig(GameConfigText());
        try {
            std::cout << Secure::SecurityManager::Decrypt(settings, *stored) << '\n';
        } catch (const Secure::SecureReadError& error) {
            throw CommandFailure(error.what());
        }
    });
}

}  // namespace outpost
