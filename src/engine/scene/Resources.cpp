#include "engine/scene/Resources.h"

#include "engine/core/BoundedRead.h"
#include "engine/core/Debug.h"
#include "engine/core/Services.h"
#include "engine/scene/World.h"

namespace engine {

Resources::Resources(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}

void Resources::RegisterTemplate(std::string path, TemplateBuilder builder) {
    Template entry{path, std::move(builder)};
    templates_.insert_or_assign(std::move(path), std::move(entry));
}

const Template* Resources::LoadTemplate(std::string_view path) { return Service<Resources>::Get().FindTemplate(path); }

std::optional<std::string> Resources::LoadText(std::string_view name) { return Service<Resources>::Get().ReadText(name); }

const Template* Resources::FindTemplate(std::string_view path) const {
    auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : &it->second;
}

std::optional<std::string> Resources::ReadText(std::string_view name) const {
    // Names are ours (shipped resources), but never let one climb out of the folder.
    if (name.empty() || name.find("..") != std::string_view::npos || name.front() == '/') return std::nullopt;
    for (const char* extension : {".json", ".txt"}) {
        const auto path = assetsDir_ / "Resources" / (std::string(name) + extension);
        // A device or a pipe by a resource's name would never end (or would block the start),
        // and a folder holds no text: only a file that could hold a document is read.
        BoundedText read = ReadRegularFile(path, MAX_TEXT_BYTES);
        if (read.problem == BoundedText::Problem::CannotOpen) continue;
        if (read.ok()) return std::move(read.text);
        Debug::LogError("Resource " + path.string() + " " + read.Describe(MAX_TEXT_BYTES) +
                        (read.problem == BoundedText::Problem::TooLarge ? ", the most the game reads of a document" : "") +
                        "; not read");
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
