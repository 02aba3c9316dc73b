/*
 * Turns the program's arguments into an action, the options and, for a mistake, an error line. The
 * arguments are walked once from left to right: a request for help, the version or a listing ends
 * the walk at once, and the rest is looked up in one table whose entries check their value and
 * write it into the options. The first mistake ends the walk too. The usage text is written out
 * apart from the table, so a new flag has to be added to both.
 */
#include "CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <limits>

#include "children/Animals.h"
#include "engine/locale/Languages.h"

namespace desktop {

namespace {

// Both ends are accepted: 320x240 and 7680x4320 are valid sizes, 319x240 is not.
constexpr int kMinWidth = 320, kMinHeight = 240;
constexpr int kMaxWidth = 7680, kMaxHeight = 4320;

// Digits only: no sign, no spaces, no trailing text, within `max`.
std::optional<unsigned long long> nonNegativeInteger(const std::string& text, unsigned long long max) {
    // The largest 64-bit value, 18446744073709551615, has twenty digits; leading zeros count
    // towards the limit too.
    if (text.empty() || text.size() > 20) return std::nullopt;
    // strtoull by itself would take "-1", " 5" and "5px", so every character is checked first.
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    // strtoull leaves errno alone when it succeeds; an ERANGE left by an earlier call would refuse
    // a good number.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    // Twenty nines pass the length check but overflow, which only ERANGE tells apart from the true
    // maximum.
    if (errno == ERANGE || value > max) return std::nullopt;
    return value;
}

bool parseSize(const std::string& text, Options& options) {
    // Splits at the first lower-case x: "1024x768" gives "1024" and "768", while "800x600x2"
    // leaves "600x2" for the height, which the digit check refuses.
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    const auto width = nonNegativeInteger(text.substr(0, x), kMaxWidth);
    const auto height = nonNegativeInteger(text.substr(x + 1), kMaxHeight);
    // The empty optionals are ruled out before either is dereferenced, and the options are written
    // only when both numbers are good.
    if (!width || !height || *width < kMinWidth || *height < kMinHeight) return false;
    options.width = int(*width);
    options.height = int(*height);
    return true;
}

using ApplyFlag = std::function<bool(const std::string& value, Options&)>;

struct Flag {
    const char* name;
    bool takesValue;  // the next argument is its value
    ApplyFlag apply;
};

// A flag without a value that sets one option.
template <typename Field>
ApplyFlag setting(Field Options::*field, bool value) {
    // Field is bool or std::optional<bool>; for the latter, assigning false still stores a choice,
    // which keeps --windowed distinct from no flag at all.
    return [field, value](const std::string&, Options& options) {
        options.*field = value;
        return true;
    };
}

const std::vector<Flag>& flags() {
    // Built once and never changed, so the parser may keep a pointer to an entry.
    static const std::vector<Flag> table = {
        {"--size", true, parseSize},
        {"--offscreen", false, setting(&Options::offscreen, true)},
        {"--fast", false, setting(&Options::fast, true)},
        {"--fullscreen", false, setting(&Options::fullscreen, true)},
        {"--windowed", false, setting(&Options::fullscreen, false)},
        {"--lock", false, setting(&Options::lock, true)},
        {"--frames", true,
         [](const std::string& v, Options& o) {
             const auto n = nonNegativeInteger(v, std::numeric_limits<long>::max());
             if (n) o.frames = long(*n);
             return n.has_value();
         }},
        {"--seed", true,
         [](const std::string& v, Options& o) {
             // Anything above 4294967295 is refused here, so the cast below cannot wrap to another
             // seed.
             const auto n = nonNegativeInteger(v, std::numeric_limits<uint32_t>::max());
             if (n) o.seed = uint32_t(*n);
             return n.has_value();
         }},
        {"--lang", true,
         [](const std::string& v, Options& o) {
             // An empty code means the value was not accepted; it must not pass, since an empty
             // language stands for the stored choice.
             o.language = engine::i18n::normalisedCode(v);
             return !o.language.empty();
         }},
        {"--script", true,
         [](const std::string& v, Options& o) {
             o.script = v;
             return !v.empty();
         }},
        {"--child", true,
         [](const std::string& v, Options& o) {
             // Stored before it is checked, which is harmless: on false the parser returns a new
             // result without these options.
             o.child = v;
             return children::findAnimal(v) != nullptr;
         }},
    };
    return table;
}

// Flags whose values "help" lists, in a value's place.
struct Listing {
    const char* flag;
    CommandLine::Action action;
};
const Listing kListings[] = {{"--lang", CommandLine::Action::Languages},
                             {"--child", CommandLine::Action::ListChildren}};

// Starts from a default result, so options parsed before the mistake are dropped.
CommandLine failure(std::string error) {
    CommandLine result;
    result.action = CommandLine::Action::Error;
    result.error = std::move(error);
    return result;
}

}  // namespace

// Order decides between competing arguments: "--help --bogus" shows the help, "--bogus --help"
// reports the unknown option. When a flag is repeated, the later value replaces the earlier one.
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            result.action = CommandLine::Action::Help;
            return result;
        }
        if (argument == "--version") {
            result.action = CommandLine::Action::Version;
            return result;
        }
        // Has to come before the table lookup, which would take "help" as an ordinary value. A
        // bare "--lang" at the end matches nothing here and is reported below as lacking its
        // value.
        for (const Listing& listing : kListings) {
            if (argument == listing.flag && i + 1 < arguments.size() && arguments[i + 1] == "help") {
                result.action = listing.action;
                return result;
            }
        }
        const Flag* flag = nullptr;
        for (const Flag& candidate : flags())
            if (argument == candidate.name) flag = &candidate;
        if (!flag) return failure("verdalo: unknown option '" + argument + "'");
        std::string value;
        if (flag->takesValue) {
            if (i + 1 >= arguments.size()) return failure("verdalo: " + argument + " needs a value");
            // Stepping over the value keeps it from being read as a flag: in "--script --fast" the
            // script is named "--fast".
            value = arguments[++i];
        }
        if (!flag->apply(value, result.options)) return failure("verdalo: bad value '" + value + "' for " + argument);
    }
    return result;
}

CommandLine parseCommandLine(int argc, char** argv) {
    return parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}

std::string usageText() {
    return "usage: verdalo [--fullscreen | --windowed] [--lock] [--child ANIMAL | --child help]\n"
           "               [--size WxH] [--offscreen] [--fast] [--frames N] [--script FILE] [--seed N]\n"
           "               [--lang CODE | --lang help] [--help] [--version]\n"
           "  --fullscreen   full screen at the desktop's resolution (F11 switches; the choice is kept)\n"
           "  --windowed     in a window (the default the first time)\n"
           "  --lock         turn the child lock on: full screen, the desktop's keys held, closing\n"
           "                 asks the grown-ups' question (unlock in the grown-ups' panel)\n"
           "  --child ANIMAL open the park of the child who is this animal at once (a menu entry per\n"
           "                 child); --child help names the animals and the children here\n"
           "  --size WxH     window size in pixels (default 1024x768; 320x240 to 7680x4320)\n"
           "  --offscreen    draw without a window (SDL's offscreen driver)\n"
           "  --fast         step frames back to back with a fixed 1/60 s instead of real time\n"
           "  --frames N     stop after N frames\n"
           "  --script FILE  play the session written in FILE (a regular file of at most 1 MB)\n"
           "  --seed N       seed the game's random draws so that a session replays\n"
           "  --lang CODE    speak this language (fr, pt_BR, en, ...); kept, as the grown-ups'\n"
           "                 choice is; --lang help lists the game's languages\n"
           "  --help         show this help and exit\n"
           "  --version      show the version and exit\n";
}

std::string versionText() { return std::string("verdalo ") + VERDALO_VERSION + "\n"; }

}  // namespace desktop
