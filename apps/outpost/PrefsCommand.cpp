// `outpost prefs list`: a data directory's stored preferences, one JSON
// object a line, read without ever writing to the database.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "Commands.h"
#include "data/SecurityManager.h"
#include "data/SecuritySettings.h"
#include "engine/prefs/PrefsStore.h"

namespace outpost {
namespace {

struct PrefsOptions {
    std::string dataDir;
    bool decrypt = false;
};

// The text a stored value holds, when it is one that encryption produces:
// decrypting and encrypting again must give the stored text back. This keeps
// plain texts that merely look like Base64 from being shown as garbage.
std::optional<std::string> DecryptedText(const Secure::SecuritySettings& settings, const std::string& stored) {
    if (stored.empty()) return std::nullopt;
    try {
        std::string text = Secure::SecurityManager::Decrypt(settings, stored);
        if (Secure::SecurityManager::Encrypt(settings, text) == stored) return text;
    } catch (const Secure::SecureReadError&) {
    }
    return std::nullopt;
}

}  // namespace

void RegisterPrefsCommand(CLI::App& app) {
    CLI::App* prefs = app.add_subcommand("prefs", "Inspect stored preferences");
    prefs->require_subcommand(1);
    auto options = std::make_shared<PrefsOptions>();
    CLI::App* list = prefs->add_subcommand("list", "List the stored keys with their kinds and values, one JSON object a line");
    AddAssetsOption(*list);
    list->footer("Example: outpost prefs list --data-dir profile --decrypt");
    list->add_option("--data-dir", options->dataDir, "The data directory that holds prefs.sqlite")
        ->required()
        ->check(DataFolderName());
    list->add_flag("--decrypt", options->decrypt, "Also show the text held by values that are encrypted texts");
    list->callback([options] {
        std::optional<Secure::SecuritySettings> settings;
        if (options->decrypt) settings = Secure::SecuritySettings::FromGameConfig(GameConfig());
        const auto store = OpenPrefsToRead(options->dataDir);
        for (const engine::PrefsEntry& entry : store->Entries()) {
            nlohmann::ordered_json line = {
                {"key", entry.key}, {"kind", std::string(engine::PrefsKindName(entry.kind))}, {"value", StoredValueJson(entry)}};
            if (settings && entry.kind == engine::PrefsKind::String) {
                if (auto text = DecryptedText(*settings, entry.value)) line["decrypted"] = std::move(*text);
            }
            std::cout << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
        }
    });
}

}  // namespace outpost
