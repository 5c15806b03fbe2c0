#include "engine/scene/Resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Debug.h"
#include "engine/core/FileDescriptor.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/World.h"

namespace engine {

Resources::Resources(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}

void Resources::RegisterTemplate(std::string path, TemplateBuilder builder) {
    Template entry{path, std::move(builder)};
    templates_.insert_or_assign(std::move(path), std::move(entry));
}

const Template* Resources::LoadTemplate(std::string_view path) { return Engine::Current().resources().FindTemplate(path); }

std::optional<std::string> Resources::LoadText(std::string_view name) { return Engine::Current().resources().ReadText(name); }

const Template* Resources::FindTemplate(std::string_view path) const {
    auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : &it->second;
}

namespace {

std::string TooLarge() {
    return "is larger than " + std::to_string(Resources::MAX_TEXT_BYTES) + " bytes, the most the game reads of a document";
}

// A file by a resource's name is read only when a document could be in it: a device or a
// pipe there would never end (or would block the start), and a folder holds no text.
// Why it is no text resource; empty when `text` holds all of it.
std::string ReadWhole(int fd, std::string& text) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::string("cannot be read: ") + std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return "is a folder, not a file";
    if (!S_ISREG(info.st_mode)) return "is not a regular file (a device, pipe or socket)";
    if (static_cast<unsigned long long>(info.st_size) > Resources::MAX_TEXT_BYTES) return TooLarge();
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::string("cannot be read: ") + std::strerror(errno);
        if (got == 0) return {};
        // It may have grown since it was measured.
        if (static_cast<std::size_t>(got) > Resources::MAX_TEXT_BYTES - text.size()) return TooLarge();
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

std::optional<std::string> Resources::ReadText(std::string_view name) const {
    // Names are ours (shipped resources), but never let one climb out of the folder.
    if (name.empty() || name.find("..") != std::string_view::npos || name.front() == '/') return std::nullopt;
    for (const char* extension : {".json", ".txt"}) {
        const auto path = assetsDir_ / "Resources" / (std::string(name) + extension);
        // Non-blocking, so that a FIFO by this name with no writer cannot hang the game.
        const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (file.get() < 0) continue;
        std::string text;
        const std::string problem = ReadWhole(file.get(), text);
        if (problem.empty()) return text;
        Debug::LogError("Resource " + path.string() + " " + problem + "; not read");
        return std::nullopt;
    }
    return std::nullopt;
}

GameObject& Instantiate(const Template& source, GameObject* parent) {
    return Build(source.build, parent);
}

GameObject* Instantiate(const Template* source, GameObject* parent) {
    if (!source) {
        Debug::LogError("The Object you want to instantiate is null.");
        return nullptr;
    }
    return &Instantiate(*source, parent);
}

}  // namespace engine
