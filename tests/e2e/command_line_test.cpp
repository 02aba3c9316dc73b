// The binary's command line as a user meets it: help and version on standard output with exit
// status 0; a refused flag, value or script file named on standard error with status 2, and so is
// a script's shot at something that is not a regular file, which stays as it is.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameSession.h"
#include "support/common/Files.h"

namespace {

// One start of the binary and what it must answer. The name does more than label the row: it
// becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores, and a name that begins with "script" changes what the test expects of standard
// error.
struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;  // "{home}" stands for the session's home folder
    int exitStatus;
    const char* out;  // expected at the start of standard output ("" for none)
    const char* err;  // expected within standard error ("" for none)
};

// GoogleTest finds this by the argument's type and prints the name in place of the struct's raw
// bytes.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

// Gives each case a fresh home holding the files the script cases point at: an oversized script, a
// folder, a link to a picture outside, and three scripts that each aim a shot at something other
// than a regular file.
class BinaryCommandLine : public ::testing::TestWithParam<CommandCase> {
protected:
    void SetUp() override {
        // 2 << 20 is 2,097,152 bytes, about twice the 1 MB at which a script is refused.
        std::ofstream(home.file("big.txt")) << std::string(2 << 20, '#');
        std::filesystem::create_directories(home.file("folder"));
        testing_support::writeFile(home.file("outside/keep.png"), "the user's own picture");
        std::filesystem::create_symlink(home.file("outside/keep.png"), home.file("linked.png"));
        // Without the right to make a device node, the system's null device is as safe a target:
        // the same lack of rights keeps its folder from being written.
        if (!testing_support::standAt(device, testing_support::Standing::Device)) device = "/dev/null";
        // Written once `device` is settled, so the script names the target really used. Either
        // path ends in "null", which is why one expected message fits both.
        std::ofstream(home.file("shot_device.txt")) << "shot " << device << "\n";
        std::ofstream(home.file("shot_link.txt")) << "shot " << home.file("linked.png") << "\n";
        std::ofstream(home.file("shot_folder.txt")) << "shot " << home.file("folder") << "\n";
    }
    // What the shots were aimed at is all as it was.
    void expectTargetsUntouched() const {
        struct stat info {};
        // lstat does not follow links, so a link put in the device's place would be noticed too. A
        // failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(lstat(device.c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode)) << device << " is no device any more";
        EXPECT_TRUE(std::filesystem::is_symlink(home.file("linked.png")));
        // Read apart from the link itself: a shot written through the link would leave the link
        // standing and change only this file.
        EXPECT_EQ(testing_support::readFile(home.file("outside/keep.png")), "the user's own picture");
        EXPECT_TRUE(std::filesystem::is_directory(home.file("folder")));
    }
    std::vector<std::string> arguments(const std::vector<std::string>& pattern) const {
        std::vector<std::string> result;
        for (std::string argument : pattern) {
            // Only the first "{home}" of an argument is replaced; 6 is its length.
            // "{home}/big.txt" becomes the home's path followed by "/big.txt".
            if (auto at = argument.find("{home}"); at != std::string::npos) argument.replace(at, 6, home.path());
            result.push_back(argument);
        }
        return result;
    }
    // Must stay declared above `device`, whose initialiser calls it: members are initialised in
    // the order of their declaration.
    e2e::SessionHome home;
    std::string device = home.file("null");
};

TEST_P(BinaryCommandLine, AnswersAsItsUsageSays) {
    const CommandCase& c = GetParam();
    const e2e::CommandRun run = e2e::runCommand(home, arguments(c.arguments), c.name);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with the expected text; what follows, such as the rest of the help, is left open.
    EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    if (c.exitStatus == 0) {
        EXPECT_EQ(run.err, "");
    }
    // A mistake on the command line is answered with the usage as well. The script cases have a
    // well-formed command line and fail on a file, so they are left out by their name: "size_zero"
    // is checked here, "script_missing" is not.
    if (c.exitStatus == 2 && std::string(c.name).rfind("script", 0) != 0) {
        EXPECT_NE(run.err.find("usage: verdalo"), std::string::npos) << "the usage follows the error line";
    }
    // Asked after every case, also those that never aim a shot.
    expectTargetsUntouched();
}

// Refused values are wrong in different ways: "abc" is no number, "-5" is one but negative, "10"
// lacks the height, "0x0" has the right form but no area. The script cases pass --offscreen and a
// frame count, so that they need no window. /dev/zero would never come to an end if it were read
// as a script.
const CommandCase kCommandCases[] = {
    {"help",
     {"--help"},
     0,
     "usage: verdalo [--fullscreen | --windowed] [--lock] [--child ANIMAL | --child help]\n",
     ""},
    {"child_help", {"--child", "help"}, 0, "fox (a child here)\nbear\nrabbit\n", ""},
    {"child_no_animal", {"--child", "dog"}, 2, "", "verdalo: bad value 'dog' for --child\n"},
    {"version", {"--version"}, 0, "verdalo 0.1.0\n", ""},
    {"unknown_flag", {"--fullscreem"}, 2, "", "verdalo: unknown option '--fullscreem'\n"},
    {"lock_takes_no_value", {"--lock", "yes"}, 2, "", "verdalo: unknown option 'yes'\n"},
    {"frames_not_a_number", {"--frames", "abc"}, 2, "", "verdalo: bad value 'abc' for --frames\n"},
    {"frames_negative", {"--frames", "-5"}, 2, "", "verdalo: bad value '-5' for --frames\n"},
    {"seed_not_a_number", {"--seed", "abc"}, 2, "", "verdalo: bad value 'abc' for --seed\n"},
    {"lang_help", {"--lang", "help"}, 0, "Verdalo speaks ", ""},
    {"lang_not_a_code", {"--lang", "fr!"}, 2, "", "verdalo: bad value 'fr!' for --lang\n"},
    {"lang_without_value", {"--lang"}, 2, "", "verdalo: --lang needs a value\n"},
    {"size_without_height", {"--size", "10"}, 2, "", "verdalo: bad value '10' for --size\n"},
    {"size_zero", {"--size", "0x0"}, 2, "", "verdalo: bad value '0x0' for --size\n"},
    {"script_device",
     {"--offscreen", "--frames", "60", "--script", "/dev/zero"},
     2,
     "",
     "/dev/zero: not a regular file"},
    {"script_folder",
     {"--offscreen", "--frames", "60", "--script", "{home}/folder"},
     2,
     "",
     "folder: not a regular file"},
    {"script_over_1_mb",
     {"--offscreen", "--frames", "60", "--script", "{home}/big.txt"},
     2,
     "",
     "big.txt: larger than 1 MB"},
    {"script_missing",
     {"--offscreen", "--frames", "60", "--script", "{home}/none.txt"},
     2,
     "",
     "none.txt: cannot be read"},
    {"script_shot_at_a_device",
     {"--offscreen", "--frames", "60", "--script", "{home}/shot_device.txt"},
     2,
     "",
     "null refused: it is a device, not a regular file; the game ends"},
    {"script_shot_at_a_link",
     {"--offscreen", "--frames", "60", "--script", "{home}/shot_link.txt"},
     2,
     "",
     "linked.png refused: it is a symbolic link to "},
    {"script_shot_at_a_folder",
     {"--offscreen", "--frames", "60", "--script", "{home}/shot_folder.txt"},
     2,
     "",
     "folder refused: it is a folder, not a regular file"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BinaryCommandLine, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The codes in po/LINGUAS, one to a line, without blank lines and # comments. A file that cannot
// be opened gives an empty list.
std::vector<std::string> shippedLanguages() {
    std::ifstream linguas(VERDALO_SOURCE_DIR "/po/LINGUAS");
    std::vector<std::string> codes;
    for (std::string line; std::getline(linguas, line);)
        if (!line.empty() && line[0] != '#') codes.push_back(line);
    return codes;
}

TEST(LanguageList, NamesEveryLanguageInItself) {
    e2e::SessionHome home;
    const e2e::CommandRun run = e2e::runCommand(home, {"--lang", "help"}, "lang_list", {}, {{"LANG", "fr_FR.UTF-8"}});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> codes = shippedLanguages();
    // The heading is in French because LANG is, and it counts one language more than LINGUAS
    // names, for English: 30 codes there would make "31 langues".
    EXPECT_EQ(run.out.rfind("Verdalo parle " + std::to_string(codes.size() + 1) + " langues", 0), 0u) << run.out;
    for (const char* line :
         {"  en     English\n", "  fr     Français\n", "  ar     العربية\n", "  ja     日本語\n", "  hi     हिन्दी\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    // The spaces on both sides make the code match as a whole: "pt" is not satisfied by a line for
    // "pt_BR".
    for (const std::string& code : codes) EXPECT_NE(run.out.find("  " + code + " "), std::string::npos) << code;
}

// Which language a start speaks: --lang, then the grown-ups' kept choice, then LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG as gettext reads them; English for a language the game lacks.
struct LanguageCase {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    std::vector<std::string> logged;  // lines of the log, each in full
};

void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.name; }

class StartLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(StartLanguage, FollowsTheCommandLineThenTheEnvironment) {
    // A home of its own for each case: a choice made with --lang is kept in the home and would
    // decide the language of the next start.
    e2e::SessionHome home;
    std::vector<std::string> arguments = {"--offscreen", "--frames", "2"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const e2e::CommandRun run = e2e::runCommand(home, arguments, GetParam().name, {}, GetParam().environment);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // The added line end keeps "Language: de" from matching a longer code that begins the same
    // way.
    for (const std::string& line : GetParam().logged)
        EXPECT_NE(run.err.find(line + "\n"), std::string::npos) << line << "\n" << run.err;
}

// Most rows set sources against each other. --lang de beats a French LANG; an unknown --lang falls
// to English and not to LANG's French. A LANGUAGE list is walked until a language the game has, so
// "tlh:he:fr" gives he, but under the C locale it is ignored, as in gettext. Regions and encodings
// are dropped: "fr-CA" gives fr and "ar_EG.UTF-8" gives ar.
const LanguageCase kLanguageCases[] = {
    {"lang", {"--lang", "de"}, {{"LANG", "fr_FR.UTF-8"}}, {"Language: de"}},
    {"lang_region", {"--lang", "fr-CA"}, {}, {"Language: fr"}},
    {"lang_lacking",
     {"--lang", "tlh"},
     {{"LANG", "fr_FR.UTF-8"}},
     {"Language: tlh is not one of the game's languages; using English", "Language: en"}},
    {"language_list", {}, {{"LANGUAGE", "tlh:he:fr"}, {"LANG", "fr_FR.UTF-8"}}, {"Language: he"}},
    {"language_under_c", {}, {{"LANGUAGE", "de"}, {"LANG", "C"}}, {"Language: en"}},
    {"lc_all",
     {},
     {{"LC_ALL", "es_ES.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "fr_FR.UTF-8"}},
     {"Language: es"}},
    {"lc_messages", {}, {{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "fr_FR.UTF-8"}}, {"Language: ja"}},
    {"lang_variable", {}, {{"LANG", "ar_EG.UTF-8"}}, {"Language: ar"}},
    {"lacking_in_environment", {}, {{"LANG", "tlh_XX.UTF-8"}}, {"Language: en"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, StartLanguage, ::testing::ValuesIn(kLanguageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameterised cases run as the suite "Cases/StartLanguage", so this plain test can share the
// name without sharing their fixture.
TEST(StartLanguage, TheCommandLinesChoiceIsKept) {
    e2e::SessionHome home;
    const std::vector<std::string> start = {"--offscreen", "--frames", "2"};
    std::vector<std::string> chosen = start;
    chosen.insert(chosen.end(), {"--lang", "hi"});
    EXPECT_NE(e2e::runCommand(home, chosen, "choose").err.find("Language: hi\n"), std::string::npos);
    // The same home again, now without --lang: the French LANG would win if the first start had
    // not kept its choice.
    const e2e::CommandRun later = e2e::runCommand(home, start, "later", {}, {{"LANG", "fr_FR.UTF-8"}});
    EXPECT_NE(later.err.find("Language: hi\n"), std::string::npos) << later.err;
}

}  // namespace
