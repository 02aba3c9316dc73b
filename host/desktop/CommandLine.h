#pragma once
// The runner's command line: what `verdalo --help` lists, checked strictly so that a mistyped
// value is reported instead of quietly meaning something else.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct Options {
    int width = 1024, height = 768;
    bool offscreen = false;
    bool fast = false;
    std::optional<long> frames;  // stop after this many frames; none: run until quit
    std::string script;
    // Seeds the game's random draws (clouds, the gate's question...) so that a session replays.
    std::optional<uint32_t> seed;
};

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    Options options;
    std::string error;  // for Error: one line naming the flag or value
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);
CommandLine parseCommandLine(int argc, char** argv);

std::string usageText();
// "verdalo 0.1.0"
std::string versionText();

}  // namespace desktop
