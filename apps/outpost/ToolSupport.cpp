// Files named on the command line are read whole: every document the tools
// check is small, and a partial read would check something else.
#include <fstream>
#include <sstream>

#include "Commands.h"
#include "engine/runtime/Engine.h"

namespace outpost {

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CommandFailure("cannot open " + path);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw CommandFailure("cannot read " + path);
    return text.str();
}

std::string GameConfigText() {
    // The engine knows where the shipped assets are; the tools ask it rather than guess.
    const engine::Engine engine;
    return ReadFileText((engine.settings().assetsDir / "game.json").string());
}

}  // namespace outpost
