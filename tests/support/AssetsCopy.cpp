/*
 * Copies the shipped assets to a temporary folder and overwrites the copy's game.json with the
 * edited document, leaving the shipped files unchanged.
 */
#include "support/AssetsCopy.h"

#include "engine/core/GameDocument.h"

#include <fstream>
#include <stdexcept>

namespace testing_support {

AssetsCopy::AssetsCopy(const std::function<void(nlohmann::json&)>& change) {
    const std::filesystem::path shipped = OUTPOST_SOURCE_DIR "/assets";
    std::filesystem::copy(shipped, dir_.Path(), std::filesystem::copy_options::recursive);
    engine::GameDocument read = engine::GameDocument::Read(shipped);
    if (!read.ok()) throw std::runtime_error(read.problem);
    nlohmann::json document = std::move(read.document);
    // The default is an empty function, and calling one would throw.
    if (change) change(document);
    std::ofstream out(dir_.Path() / "game.json", std::ios::trunc);
    out << document.dump(2);
    if (!out) throw std::runtime_error("cannot write the copied game.json");
}

}  // namespace testing_support
