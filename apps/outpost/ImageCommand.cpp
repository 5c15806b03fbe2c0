// `outpost image hash`: the cache hash of a picture as the game computes it
// (decoded, written again by the engine's PNG encoder, SHA-1 in upper-case
// hex), so a catalogue author writes the record's "hash" that the game will
// find valid.
#include <iostream>
#include <memory>

#include "Commands.h"
#include "engine/core/Hash.h"
#include "engine/image/Png.h"

namespace outpost {

void RegisterImageCommand(CLI::App& app) {
    CLI::App* image = app.add_subcommand("image", "Work with catalogue pictures");
    image->require_subcommand(1);
    auto file = std::make_shared<std::string>();
    CLI::App* hash = image->add_subcommand("hash", "Print the cache hash the game computes for the picture in FILE");
    AddAssetsOption(*hash);
    hash->footer("Example: outpost image hash assets/catalogue/pictures/g101_banner.png");
    hash->add_option("FILE", *file, "A PNG picture")->required();
    hash->callback([file] {
        const std::string bytes = ReadFileText(*file);
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        const engine::PngDecodeResult decoded = engine::Png::Decode({data, bytes.size()});
        if (!decoded.texture) throw CommandFailure(*file + ": " + (decoded.error.empty() ? "not a picture" : decoded.error));
        std::cout << engine::Sha1Hex(engine::Png::Encode(*decoded.texture)) << '\n';
    });
}

}  // namespace outpost
