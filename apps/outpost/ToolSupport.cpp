// Files named on the command line and standard input are read whole, up to
// a limit (for a document, the most the game itself would take of one): a
// partial read would check something else, and a device or a pipe that never
// ends (/dev/zero) must not fill the memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

#include "Commands.h"
#include "engine/app/AssetsLocation.h"
#include "engine/core/Debug.h"
#include "engine/core/BoundedRead.h"
#include "engine/core/GameDocument.h"

namespace outpost {

namespace {

// The messages name the source first, as every command's errors do.
std::string Whole(engine::BoundedText read, const std::string& name, const ReadLimit& limit) {
    using Problem = engine::BoundedText::Problem;
    switch (read.problem) {
        case Problem::None: return std::move(read.text);
        case Problem::CannotOpen: throw CommandFailure("cannot open " + name + ": " + std::strerror(read.error));
        case Problem::CannotRead: throw CommandFailure("cannot read " + name + ": " + std::strerror(read.error));
        case Problem::TooLarge: throw CommandFailure(name + " " + read.Describe(limit.bytes) + ", " + limit.why);
        case Problem::Folder:
        case Problem::NotRegular: throw CommandFailure(name + " " + read.Describe(limit.bytes));
    }
    throw CommandFailure("cannot read " + name);
}

}  // namespace

std::string ReadFileText(const std::string& path, const ReadLimit& limit) {
    return Whole(engine::ReadRegularFile(path, limit.bytes), path, limit);
}

std::string ReadStandardInput(const ReadLimit& limit) {
    return Whole(engine::ReadToEnd(STDIN_FILENO, limit.bytes), "standard input", limit);
}

namespace {

std::filesystem::path& ChosenAssets() {
    static std::filesystem::path chosen;
    return chosen;
}

}  // namespace

std::string ReadDocumentText(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) throw CommandFailure(path + " is a folder, not a document");
    // A byte-order mark is left to the readers, which pass over it as the game's do.
    return ReadFileText(path);
}

namespace {

// The store calls whatever is not a regular file "does not exist"; a folder
// or a loop of links by the database's name is there, and is named as what it is.
std::string PrefsFileProblem(const std::filesystem::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) return errno == ENOENT ? std::string() : file.string() + ": " + std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return file.string() + " is a folder, not a database";
    if (!S_ISREG(info.st_mode)) return file.string() + " is not a regular file (a device, pipe or socket)";
    return {};
}

}  // namespace

std::unique_ptr<engine::PrefsStore> OpenPrefsToRead(const std::string& dataDir) {
    if (const std::string problem = PrefsFileProblem(std::filesystem::path(dataDir) / engine::PrefsStore::FILE_NAME);
        !problem.empty())
        throw CommandFailure("cannot read the preferences in " + dataDir + ": " + problem);
    // The store says why it cannot open; that reason belongs in the one message, not in a second line.
    // Its warnings name what the values read leave out (a -wal it could not read, so they are the
    // last checkpointed; a row of a kind it does not know): the reader is told, as a warning.
    std::string reason;
    std::vector<std::string> warnings;
    const bool echo = engine::Debug::StderrEnabled();
    engine::Debug::SetStderrEnabled(false);
    const int sink = engine::Debug::AddSink([&reason, &warnings](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Error && reason.empty()) reason = text;
        if (level == engine::LogLevel::Warning) warnings.push_back(text);
    });
    auto store = engine::PrefsStore::OpenReadOnly(dataDir);
    engine::Debug::RemoveSink(sink);
    engine::Debug::SetStderrEnabled(echo);
    if (!store) throw CommandFailure("cannot read the preferences in " + dataDir + (reason.empty() ? "" : ": " + reason));
    for (const std::string& warning : warnings) std::cerr << "outpost: warning: " << warning << '\n';
    return store;
}

nlohmann::ordered_json StoredValueJson(const engine::PrefsEntry& entry) {
    try {
        if (entry.kind == engine::PrefsKind::Int) return std::stoll(entry.value);
        if (entry.kind == engine::PrefsKind::Float) return std::stod(entry.value);
    } catch (const std::exception&) {
        // A text form that no longer parses is shown as it is stored.
    }
    return entry.value;
}

void AddAssetsOption(CLI::App& command) {
    command.add_option_function<std::string>(
               "--assets", [](const std::string& dir) { ChosenAssets() = dir; },
               "The game data folder (game.json and Resources/); default: the program's own")
        ->check(CLI::ExistingDirectory)
        ->check([](const std::string& dir) -> std::string {
            // Without its game.json a run would quietly play on built-in defaults.
            std::error_code error;
            const std::filesystem::path game = std::filesystem::path(dir) / engine::GameDocument::FILE_NAME;
            if (!std::filesystem::is_regular_file(game, error)) return dir + " has no " + game.filename().string();
            return {};
        });
}

CLI::Validator DataFolderName() {
    return CLI::Validator(
        [](std::string& name) { return name.empty() ? std::string("must name a folder, not be empty") : std::string(); },
        "DIR");
}

std::filesystem::path AssetsDir() {
    return ChosenAssets().empty() ? engine::ShippedAssetsDir() : ChosenAssets();
}

nlohmann::json GameConfig() {
    engine::GameDocument game = engine::GameDocument::Read(AssetsDir());
    if (!game.ok()) throw CommandFailure("no game data: " + game.problem);
    return std::move(game.document);
}

}  // namespace outpost
