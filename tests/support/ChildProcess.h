// Starting a program as a child process the way the tests that run our
// programs need it: its standard output and error go to files, never pipes,
// so a chatty child cannot block on a full pipe while the test waits for it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

/// Starts `program` (a path) with `arguments` (argument 0 is the program's path),
/// output into `out` and `err`; `environment` ("NAME=value") goes in front of this
/// process's own, so it wins. The child's pid, or -1 when it could not be started.
pid_t SpawnChild(const std::string& program, const std::vector<std::string>& arguments, const std::filesystem::path& out,
                 const std::filesystem::path& err, const std::vector<std::string>& environment = {});

/// Waits for the child until `deadline`: true with its wait status once it ended (-1 when it
/// was not ours to wait for), false when the deadline came first (it is then still running).
bool WaitForChildUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, int& wstatus);
/// Kills the child and reaps it.
void KillAndReap(pid_t pid);

}  // namespace testing_support
