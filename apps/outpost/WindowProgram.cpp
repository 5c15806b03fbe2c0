// The window program (outpost-window): `outpost window` runs it in its place, so the headless
// program never loads the window's libraries. It reads the same command line, `window ...`,
// and speaks as `outpost` does: the same messages, the same exit codes.
#include <iostream>

#include "CommandLine.h"
#include "Commands.h"

int main(int argc, char** argv) {
    CLI::App app{"Outpost Strike in a desktop window"};
    app.name("outpost");
    app.require_subcommand(1);
    app.set_version_flag("--version", outpost::VersionText, "Print the product name and version and exit");
    outpost::RegisterWindowCommand(app);
    if (const outpost::UnknownWord unknown = outpost::UnknownCommand(app, argc, argv); !unknown.option.empty()) {
        std::cerr << "outpost: unknown option '" << unknown.option << "'\nRun 'outpost window --help' for the options.\n";
        return outpost::USAGE_ERROR;
    } else if (!unknown.command.empty()) {
        std::cerr << "outpost: unknown command '" << unknown.command << "'\nRun 'outpost --help' for the commands.\n";
        return outpost::USAGE_ERROR;
    }
    const int status = outpost::ParseAndRun(app, argc, argv);
    if (status != 0) return status;  // the failure is named already
    if (const std::string problem = outpost::StandardOutputProblem(); !problem.empty()) {
        std::cerr << "outpost: " << problem << '\n';
        return 1;
    }
    return 0;
}
