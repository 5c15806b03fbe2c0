// What the command groups of the outpost program share: one registration
// function per group (main calls each), the failure a command reports, and
// the few helpers every tool needs.
#pragma once

#include <CLI/CLI.hpp>

#include "engine/prefs/PrefsStore.h"
#include "engine/web/WebSettings.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace outpost {

/// A command that cannot do its work: main writes "outpost: <message>" to standard error and exits with `status`.
class CommandFailure : public std::runtime_error {
public:
    explicit CommandFailure(const std::string& message, int exitStatus = 1) : std::runtime_error(message), status(exitStatus) {}
    int status;
};

/// `outpost play [--missions N] [--seed S] [--data-dir DIR] [--trace FILE|-] [--platform P]
/// [--catalogue URL [--ca-file FILE] | --offline] [--web-timeout-ms N]`; by default the sample
/// catalogue is served in-process (EmbeddedCatalogue).
void RegisterPlayCommand(CLI::App& app);
/// `outpost window [--seed S] [--data-dir DIR] [--size WxH] [--autoplay] [--trace FILE] [--screenshot-at FRAME=FILE]...`:
/// the game in a desktop window (desktop). Only the window program (outpost-window) registers it.
void RegisterWindowCommand(CLI::App& app);
/// `outpost window ...` in the headless program: runs outpost-window from the same folder with
/// the same words, in this process's place (exec), so the window's libraries load only for it.
void RegisterWindowForwarder(CLI::App& app);
/// `outpost secure encrypt TEXT`, `outpost secure decrypt STORED`.
void RegisterSecureCommand(CLI::App& app);
/// `outpost adkeys check FILE`.
void RegisterAdKeysCommand(CLI::App& app);
/// `outpost catalogue check FILE`.
void RegisterCatalogueCommand(CLI::App& app);
/// `outpost prefs list --data-dir DIR [--decrypt]`.
void RegisterPrefsCommand(CLI::App& app);

/// `outpost content check [--assets DIR]`: every problem of the game data, one a line.
void RegisterContentCommand(CLI::App& app);

/// `outpost report --trace FILE [--data-dir DIR] --out FILE`.
void RegisterReportCommand(CLI::App& app);
/// `outpost image hash FILE`.
void RegisterImageCommand(CLI::App& app);

/// The most a tool reads of a document: what the game takes of any document it downloads.
inline constexpr std::size_t MAX_DOCUMENT_BYTES = engine::WebSettings::DEFAULT_MAX_BODY_BYTES;
/// The most a reader takes, and why that much (the end of the message for a larger input).
struct ReadLimit {
    std::size_t bytes;
    const char* why;
};
inline constexpr ReadLimit DOCUMENT_LIMIT{MAX_DOCUMENT_BYTES, "the most the game reads of a document"};
/// The whole content of a regular file within the limit; CommandFailure when it
/// cannot be read, is larger, or is a folder or special file.
std::string ReadFileText(const std::string& path, const ReadLimit& limit = DOCUMENT_LIMIT);
/// Standard input to its end within the limit; CommandFailure when it cannot be read (a folder, a
/// closed descriptor) or is larger. An empty input is the empty text.
std::string ReadStandardInput(const ReadLimit& limit);
/// The stored preferences of a data directory, opened without writing; CommandFailure naming the folder and why otherwise.
std::unique_ptr<engine::PrefsStore> OpenPrefsToRead(const std::string& dataDir);
/// A stored value as JSON of its own type: integers and floats as numbers, texts as strings.
nlohmann::ordered_json StoredValueJson(const engine::PrefsEntry& entry);

/// Adds `--assets DIR` to a command: the folder with game.json and Resources/ (every command takes it);
/// a DIR that is no folder or has no game.json is a usage error.
void AddAssetsOption(CLI::App& command);
/// The check of every --data-dir: an empty name (a shell variable never set) names no folder, where
/// play would have thrown its profile away with a temporary one and window used the player's own.
CLI::Validator DataFolderName();
/// The folder --assets named, or the program's own game data (found from where the program is).
std::filesystem::path AssetsDir();
/// A JSON document a tool checks: ReadFileText, refusing a folder (a byte-order mark is the readers' to pass over).
std::string ReadDocumentText(const std::string& path);
/// The game document's blocks (game.json of AssetsDir()); CommandFailure naming why when it cannot be read.
nlohmann::json GameConfig();

}  // namespace outpost
