// The window program (outpost-window): `outpost window` runs it in its place, so the headless
// program never loads the window's libraries. It reads the same command line, `window ...`,
// and speaks as `outpost` does: the same messages, the same exit codes.
#include "CommandLine.h"
#include "Commands.h"

int main(int argc, char** argv) {
    CLI::App app{"Outpost Strike in a desktop window"};
    app.name("outpost");
    app.require_subcommand(1);
    app.set_version_flag("--version", outpost::VersionText, "Print the product name and version and exit");
    outpost::RegisterWindowCommand(app);
    return outpost::RunCommandLine(app, argc, argv);
}
