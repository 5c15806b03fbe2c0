// What main needs around the command groups: the version line, the word a
// user mistyped, the parse-and-run with its exit status, and the check that
// what a command printed reached its reader.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace outpost {

/// Exit status of a wrong command line.
inline constexpr int USAGE_ERROR = 2;

/// "<product name> <version>" as the game data says them, or why they are unknown.
std::string VersionText();

/// A word of the command line that names no command, at whichever level it stands.
struct UnknownWord {
    std::string command;  ///< the words up to the unknown one, e.g. "secure encrpyt"; empty when all are known
    std::string group;    ///< the command whose commands it should have named, e.g. "outpost secure"
    std::string option;   ///< an option the group does not take, e.g. "--bogus", in place of a command
};
UnknownWord UnknownCommand(const CLI::App& app, int argc, char** argv);

/// Parses the command line and runs the command it names; the exit status, with any failure named on standard error.
int ParseAndRun(CLI::App& app, int argc, char** argv);

/// What a program's main does with its commands registered: an unknown word or option named (exit 2),
/// else ParseAndRun, and a command whose output never reached its reader failed (exit 1).
int RunCommandLine(CLI::App& app, int argc, char** argv);

/// Why what was written to standard output did not reach its reader; empty when it did.
std::string StandardOutputProblem();

}  // namespace outpost
