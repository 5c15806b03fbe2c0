#include "engine/core/GameDocument.h"

#include "engine/core/BoundedRead.h"

namespace engine {

const nlohmann::json* GameDocument::Block(std::string_view name) const {
    if (!document.is_object()) return nullptr;
    const auto it = document.find(name);
    return it == document.end() ? nullptr : &*it;
}

GameDocument GameDocument::Read(const std::filesystem::path& assetsDir) {
    const std::filesystem::path path = assetsDir / FILE_NAME;
    GameDocument read;
    // Bounded as the game's other documents are: a game.json of 30 MB took three quarters of a
    // gigabyte to parse, and under a memory limit the run ended in std::bad_alloc (an abort).
    const BoundedText file = ReadRegularFile(path, MAX_BYTES);
    if (file.problem == BoundedText::Problem::CannotOpen) {
        read.problem = "cannot open " + path.string();
        return read;
    }
    read.found = true;
    if (!file.ok()) {
        read.problem = "cannot read " + path.string() + ": it " + file.Describe(MAX_BYTES);
        return read;
    }
    const std::string& text = file.text;
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        // The byte, not the parser's text: that quotes what it last read, which may be any bytes at all.
        const std::string reason = text.empty()                ? "it is empty"
                                   : error.byte > text.size() ? "not JSON (it ends before the document does)"
                                                              : "not JSON (the error is at byte " + std::to_string(error.byte) + ")";
        read.problem = "cannot read " + path.string() + ": " + reason;
        return read;
    }
    if (!parsed.is_object()) {
        const std::string kind = parsed.is_null() ? "null" : (parsed.is_array() ? "an " : "a ") + std::string(parsed.type_name());
        read.problem = "cannot read " + path.string() + ": not a JSON object (it is " + kind + ")";
        return read;
    }
    read.document = std::move(parsed);
    return read;
}

}  // namespace engine
