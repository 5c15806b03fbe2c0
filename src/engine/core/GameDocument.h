// The game's data document (game.json of the assets folder), read once and
// whole: a JSON object of named blocks. The engine knows only that it is a
// document of blocks; each library reads the block it owns into its own
// types (the engine its "product", the ads their "simulation", the kit its
// "shooter"), so no part of the game opens the file or parses its text again.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

struct GameDocument {
    static constexpr std::string_view FILE_NAME = "game.json";
    /// The most of it that is read: the parsed tree takes some twenty times the text.
    static constexpr std::size_t MAX_BYTES = 8 * 1024 * 1024;

    /// The document's blocks by name; an empty object when it could not be read.
    nlohmann::json document = nlohmann::json::object();
    /// Why it could not be read ("cannot open <path>", "cannot read <path>: <reason>"); empty when it was.
    std::string problem;
    /// There was a file by that name (a problem then lies in the file itself).
    bool found = false;

    bool ok() const { return problem.empty(); }
    /// The member `name` of the document, or nullptr when it has none.
    const nlohmann::json* Block(std::string_view name) const;

    /// <assetsDir>/game.json: a regular file of at most MAX_BYTES holding a JSON object.
    static GameDocument Read(const std::filesystem::path& assetsDir);
};

}  // namespace engine
