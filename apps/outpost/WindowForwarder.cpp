// `outpost window` in the headless program. The window links SDL, its fonts and the display
// libraries; a program that never opens one (play, the tools, the tests) should not load them
// at every start, so the window is a program of its own beside this one and `outpost window`
// becomes it (exec: same process, same signals, its exit status is the command's).
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Commands.h"

namespace outpost {

namespace {

std::filesystem::path WindowProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw CommandFailure("cannot find this program's folder to start the window: " + error.message());
    return self.parent_path() / "outpost-window";
}

}  // namespace

void RegisterWindowForwarder(CLI::App& app) {
    auto* command = app.add_subcommand("window", "Play in a desktop window (mouse and keyboard)");
    // Every word after `window`, --help included, is the window program's to read.
    command->prefix_command();
    command->set_help_flag();
    command->footer("Run 'outpost window --help' for its options.");
    command->callback([command] {
        const std::filesystem::path program = WindowProgram();
        std::vector<std::string> words = {program.string(), "window"};
        for (const std::string& word : command->remaining()) words.push_back(word);
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        throw CommandFailure("cannot start the window program " + program.string() + ": " + std::strerror(errno));
    });
}

}  // namespace outpost
