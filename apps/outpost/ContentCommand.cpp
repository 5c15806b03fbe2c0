// `outpost content check`: the game data as the game reads it, every problem
// on a line of its own, so that a designer's edit is right before a build.
#include <iostream>

#include "Commands.h"
#include "content/ContentCheck.h"

namespace outpost {

void RegisterContentCommand(CLI::App& app) {
    CLI::App* content = app.add_subcommand("content", "Check the game data a designer edits");
    content->require_subcommand(1);
    CLI::App* check = content->add_subcommand(
        "check", "Read the whole game data (game.json of --assets) and print every problem, one a line");
    AddAssetsOption(*check);
    check->footer("Exit 0 with a summary when the data is clean, 1 when it has a problem.");
    check->callback([] {
        const content::ContentReport report = content::CheckContent(engine::GameDocument::Read(AssetsDir()));
        for (const std::string& problem : report.problems) std::cout << problem << '\n';
        if (!report.problems.empty())
            throw CommandFailure(std::to_string(report.problems.size()) + " problem(s) in the game data");
        std::cout << "game data is clean: " << report.heroes << " heroes, " << report.weapons << " weapons, "
                  << report.gunSkins << " gun skins, " << report.levels << " levels\n";
    });
}

}  // namespace outpost
