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
    // --fullscreen or --windowed, whichever comes last; none: as the game was left last time.
    std::optional<bool> fullscreen;
    bool lock = false;  // the child lock goes on (and stays on until a grown-up unlocks it)
    std::string child;  // --child: the animal whose park opens at once; "" for the title
    // --lang CODE: the game's language ("fr", "pt_BR"; "en" for English), also kept as the
    // grown-ups' choice; "" follows the stored choice, then the environment.
    std::string language;
};

struct CommandLine {
    // Languages: `--lang help`, the list of the game's languages. ListChildren: `--child help`,
    // the animals a child can be and the children of this home.
    enum class Action { Run, Help, Version, Languages, ListChildren, Error };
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
