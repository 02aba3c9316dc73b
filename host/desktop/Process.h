#pragma once
// Helper programs of the desktop (xdg-open, xdg-user-dir), started with an argument vector
// through posix_spawnp, never through a shell: an argument is always one argument.

#include <sys/types.h>

#include <string>
#include <vector>

namespace desktop {

// Starts argv[0], looked up on PATH, with exactly argv as its arguments and no signal blocked.
// -1 (errno set) when it cannot start.
pid_t spawnProgram(const std::vector<std::string>& argv);
// Waits for a started program; its exit status, or -1 when it did not exit normally.
int waitForProgram(pid_t pid);
// Runs a program to its end and collects what it prints; false when it could not start or
// did not exit with status 0.
bool runProgramForOutput(const std::vector<std::string>& argv, std::string& output);

}  // namespace desktop
