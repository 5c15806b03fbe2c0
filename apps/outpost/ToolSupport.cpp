// Files named on the command line and standard input are read whole, up to
// a limit (for a document, the most the game itself would take of one): a
// partial read would check something else, and a device or a pipe that never
// ends (/dev/zero) must not fill the memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Commands.h"
#include "engine/app/AssetsLocation.h"
#include "engine/core/Debug.h"
#include "engine/core/FileDescriptor.h"

namespace outpost {

namespace {

std::string TooLarge(const std::string& name, const ReadLimit& limit) {
    return name + " is larger than " + std::to_string(limit.bytes) + " bytes, " + limit.why;
}

// Reads to the end, refusing more than the limit; `name` is what the messages call the source.
std::string ReadUpTo(int fd, const std::string& name, const ReadLimit& limit) {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw CommandFailure("cannot read " + name + ": " + std::strerror(errno));
        if (got == 0) return text;
        // A file may have grown since it was measured, and a pipe is never measured.
        if (static_cast<std::size_t>(got) > limit.bytes - text.size()) throw CommandFailure(TooLarge(name, limit));
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

std::string ReadFileText(const std::string& path, const ReadLimit& limit) {
    // Non-blocking, so that opening a FIFO with no writer cannot hang the tool.
    const engine::FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) throw CommandFailure("cannot open " + path + ": " + std::strerror(errno));
    struct stat info {};
    if (fstat(file.get(), &info) != 0) throw CommandFailure("cannot read " + path + ": " + std::strerror(errno));
    if (S_ISDIR(info.st_mode)) throw CommandFailure(path + " is a folder, not a file");
    if (!S_ISREG(info.st_mode)) throw CommandFailure(path + " is not a regular file (a device, pipe or socket)");
    if (static_cast<unsigned long long>(info.st_size) > limit.bytes) throw CommandFailure(TooLarge(path, limit));
    return ReadUpTo(file.get(), path, limit);
}

std::string ReadStandardInput(const ReadLimit& limit) { return ReadUpTo(STDIN_FILENO, "standard input", limit); }

namespace {

std::filesystem::path& ChosenAssets() {
    static std::filesystem::path chosen;
    return chosen;
}

}  // namespace

std::string ReadDocumentText(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) throw CommandFailure(path + " is a folder, not a document");
    std::string text = ReadFileText(path);
    // The game's readers take JSON as the web serves it, without a byte-order mark: such a file would
    // fail in the game, so it fails here with the reason rather than as "not JSON".
    if (text.starts_with("\xEF\xBB\xBF"))
        throw CommandFailure(path + " starts with a UTF-8 byte-order mark, which the game does not accept; save it without one");
    return text;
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
    std::string reason;
    const bool echo = engine::Debug::StderrEnabled();
    engine::Debug::SetStderrEnabled(false);
    const int sink = engine::Debug::AddSink([&reason](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Error && reason.empty()) reason = text;
    });
    auto store = engine::PrefsStore::OpenReadOnly(dataDir);
    engine::Debug::RemoveSink(sink);
    engine::Debug::SetStderrEnabled(echo);
    if (!store) throw CommandFailure("cannot read the preferences in " + dataDir + (reason.empty() ? "" : ": " + reason));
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
            if (!std::filesystem::is_regular_file(std::filesystem::path(dir) / "game.json", error))
                return dir + " has no game.json";
            return {};
        });
}

std::filesystem::path AssetsDir() {
    return ChosenAssets().empty() ? engine::ShippedAssetsDir() : ChosenAssets();
}

std::string GameConfigText() {
    const std::filesystem::path path = AssetsDir() / "game.json";
    if (!std::filesystem::is_regular_file(path)) throw CommandFailure("no game data: " + path.string() + " is not a file");
    return ReadFileText(path.string());
}

}  // namespace outpost
