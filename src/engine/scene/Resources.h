// Templates (named builders of object trees) and text resources by name.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Limits.h"

namespace engine {

class GameObject;

/// Creates and configures an object tree under `parent` and returns its root.
using TemplateBuilder = std::function<GameObject&(GameObject* parent)>;

struct Template {
    std::string path;
    TemplateBuilder build;
};

class Resources {
public:
    explicit Resources(std::filesystem::path assetsDir);

    void RegisterTemplate(std::string path, TemplateBuilder builder);

    /// The template registered under that path ("Prefabs/CrossPromoMoreGames"), or nullptr.
    static const Template* LoadTemplate(std::string_view path);
    /// The most a text resource may hold: what the game reads of any document.
    static constexpr std::size_t MAX_TEXT_BYTES = MAX_DOCUMENT_BYTES;

    /// The text of <assets>/Resources/<name>.json or .txt; nothing when neither is there, or when
    /// the file there is a folder, a device or pipe, or larger than MAX_TEXT_BYTES (logged as an error naming it).
    static std::optional<std::string> LoadText(std::string_view name);

    const Template* FindTemplate(std::string_view path) const;
    std::optional<std::string> ReadText(std::string_view name) const;
    const std::filesystem::path& assetsDir() const { return assetsDir_; }

private:
    std::filesystem::path assetsDir_;
    std::map<std::string, Template, std::less<>> templates_;
};

/// Builds a template with lifecycle calls deferred until it returns, then returns its root.
GameObject& Instantiate(const Template& source, GameObject* parent = nullptr);
/// Logs an error and returns nullptr for a missing template.
GameObject* Instantiate(const Template* source, GameObject* parent = nullptr);

}  // namespace engine
