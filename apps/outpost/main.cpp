// The outpost program: builds the command line from the command groups and
// runs the one the user named. Each group lives in its own file; what runs
// around them (the version line, parsing, the exit status) in CommandLine.
//
// Exit codes: 0 done; 1 the command could not do its work (named on standard
// error); 2 the command line is wrong (what is wrong is named, with the help hint).
#include <iostream>

#include "CommandLine.h"
#include "Commands.h"

int main(int argc, char** argv) {
    CLI::App app{"Outpost Strike: the game and the tools for the people who ship it"};
    app.require_subcommand(1);
    app.set_version_flag("--version", outpost::VersionText, "Print the product name and version and exit");
    app.footer("Exit codes: 0 done, 1 the command failed, 2 the command line is wrong.\n"
               "Run 'outpost COMMAND --help' for a command's options and an example.");
    outpost::RegisterPlayCommand(app);
    outpost::RegisterWindowForwarder(app);
    outpost::RegisterSecureCommand(app);
    outpost::RegisterAdKeysCommand(app);
    outpost::RegisterCatalogueCommand(app);
    outpost::RegisterPrefsCommand(app);
    outpost::RegisterReportCommand(app);
    outpost::RegisterImageCommand(app);
    outpost::RegisterContentCommand(app);
    if (const outpost::UnknownWord unknown = outpost::UnknownCommand(app, argc, argv); !unknown.option.empty()) {
        std::cerr << "outpost: unknown option '" << unknown.option << "'\nRun '" << unknown.group << " --help' for the options.\n";
        return outpost::USAGE_ERROR;
    } else if (!unknown.command.empty()) {
        std::cerr << "outpost: unknown command '" << unknown.command << "'\nRun '" << unknown.group
                  << " --help' for the commands.\n";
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
