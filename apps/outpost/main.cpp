// The outpost program: builds the command line from the command groups and
// runs the one the user named. Each group lives in its own file; what runs
// around them (the version line, parsing, the exit status) in CommandLine.
//
// Exit codes: 0 done; 1 the command could not do its work (named on standard
// error); 2 the command line is wrong (what is wrong is named, with the help hint).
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
    return outpost::RunCommandLine(app, argc, argv);
}
