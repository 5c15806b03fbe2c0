// The outpost program: builds the command line from the command groups and
// runs the one the user named. Each group lives in its own file.
#include <exception>
#include <iostream>

#include "Commands.h"

int main(int argc, char** argv) {
    CLI::App app{"Outpost Strike: the game and the tools for the people who ship it"};
    app.require_subcommand(1);
    outpost::RegisterPlayCommand(app);
    outpost::RegisterSecureCommand(app);
    outpost::RegisterAdKeysCommand(app);
    outpost::RegisterCatalogueCommand(app);
    outpost::RegisterPrefsCommand(app);
    outpost::RegisterReportCommand(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error);
    } catch (const outpost::CommandFailure& failure) {
        std::cerr << "outpost: " << failure.what() << '\n';
        return failure.status;
    } catch (const std::exception& error) {
        std::cerr << "outpost: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
