#include "CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

#include "Commands.h"

namespace outpost {

// The product's name and version as the game data says them, so the tools
// and the game never disagree about which build they are.
std::string VersionText() {
    try {
        const auto config = GameConfig();
        const auto& product = config.at("product");
        return product.at("name").get<std::string>() + " " + product.at("version").get<std::string>();
    } catch (const std::exception& error) {
        return std::string("Outpost Strike (version unknown: ") + error.what() + ")";
    }
}

// CLI11 says "A subcommand is required" for a word it does not know; a
// person wants to hear which word that was, at whichever level it stands
// ("outpost frobnicate", "outpost secure encrpyt").
UnknownWord UnknownCommand(const CLI::App& app, int argc, char** argv) {
    const auto all = [](const CLI::App*) { return true; };
    const CLI::App* group = &app;
    UnknownWord unknown{{}, "outpost", {}};
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.empty()) return {};
        if (word.front() == '-') {
            // Before any command only the group's own options (--help, --version) can stand.
            const std::string name = word.substr(0, word.find('='));
            if (name == "-" || name == "--" || group->get_option_no_throw(name) != nullptr) return {};
            unknown.option = name;
            return unknown;
        }
        const CLI::App* named = nullptr;
        for (const CLI::App* command : group->get_subcommands(all))
            if (command->check_name(word)) named = command;
        unknown.command += (unknown.command.empty() ? "" : " ") + word;
        if (!named) return unknown;
        // A command of its own (play, report) takes the words after it as its arguments.
        if (named->get_subcommands(all).empty()) return {};
        unknown.group += " " + word;
        group = named;
    }
    return {};
}

// A command whose output never reached its reader (a full disk, a closed
// descriptor) has not done its work. The stream and the C stream under it
// are both asked: the trace of `play --trace -` writes to the latter.
std::string StandardOutputProblem() {
    errno = 0;
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if (std::cout && flushed && !std::ferror(stdout)) return {};
    return std::string("writing to standard output failed") + (error != 0 ? std::string(": ") + std::strerror(error) : "");
}

int ParseAndRun(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);  // --help and --version
    } catch (const CLI::ParseError& error) {
        std::cerr << "outpost: " << error.what() << "\nRun with --help for the options.\n";
        return USAGE_ERROR;
    } catch (const CommandFailure& failure) {
        std::cerr << "outpost: " << failure.what() << '\n';
        return failure.status;
    } catch (const std::exception& error) {
        std::cerr << "outpost: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

int RunCommandLine(CLI::App& app, int argc, char** argv) {
    if (const UnknownWord unknown = UnknownCommand(app, argc, argv); !unknown.option.empty()) {
        std::cerr << "outpost: unknown option '" << unknown.option << "'\nRun '" << unknown.group << " --help' for the options.\n";
        return USAGE_ERROR;
    } else if (!unknown.command.empty()) {
        std::cerr << "outpost: unknown command '" << unknown.command << "'\nRun '" << unknown.group
                  << " --help' for the commands.\n";
        return USAGE_ERROR;
    }
    const int status = ParseAndRun(app, argc, argv);
    if (status != 0) return status;  // the failure is named already
    if (const std::string problem = StandardOutputProblem(); !problem.empty()) {
        std::cerr << "outpost: " << problem << '\n';
        return 1;
    }
    return 0;
}

}  // namespace outpost
