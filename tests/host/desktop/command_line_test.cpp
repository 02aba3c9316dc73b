// The runner's options: documented values are taken exactly, anything else is refused with the
// flag or value named.

#include <gtest/gtest.h>

#include "CommandLine.h"

namespace {

using desktop::CommandLine;

// Checks the command-line parser from two sides. A table of argument lists runs through one
// parameterized test, which compares the resulting action and, for refusals, looks for the
// offending flag or value in the error text. A separate test then reads the parsed options,
// because the table never looks at them: a row expecting Run proves only that the arguments were
// accepted.
struct ParseCase {
    const char* name;
    // Flags and values only, without the program's name in front; each value is an element of its
    // own, as in "--size", "800x600".
    std::vector<std::string> arguments;
    CommandLine::Action action;
    // Searched for as a substring, so the wording around it may change. Rows with another action
    // leave it empty, and it is not read for them.
    const char* errorNames;  // what the error line must name, for Error
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, TakesDocumentedValuesAndNamesWhatItRefuses) {
    const ParseCase& c = GetParam();
    const CommandLine result = desktop::parseCommandLine(c.arguments);
    EXPECT_EQ(result.action, c.action);
    if (c.action == CommandLine::Action::Error) {
        EXPECT_NE(result.error.find(c.errorNames), std::string::npos) << result.error;
    }
}

// Several rows sit on a boundary: 4294967295 is the largest 32-bit seed and passes, 4294967296 is
// one more and is refused. The help rows put "abc" after the help request, where it must no longer
// turn the result into an error.
const ParseCase kParseCases[] = {
    {"nothing", {}, CommandLine::Action::Run, ""},
    {"every_flag",
     {"--size", "800x600", "--offscreen", "--fast", "--frames", "0", "--script", "s.txt", "--seed", "4294967295",
      "--fullscreen", "--lock"},
     CommandLine::Action::Run,
     ""},
    {"windowed", {"--windowed"}, CommandLine::Action::Run, ""},
    {"lock_with_a_value", {"--lock", "on"}, CommandLine::Action::Error, "'on'"},
    {"fullscreen_with_a_value", {"--fullscreen", "1"}, CommandLine::Action::Error, "'1'"},
    {"help_wins_over_bad_values_after_it", {"--help", "--frames", "abc"}, CommandLine::Action::Help, ""},
    {"version", {"--version"}, CommandLine::Action::Version, ""},
    {"unknown_flag", {"--bogus"}, CommandLine::Action::Error, "'--bogus'"},
    {"frames_not_a_number", {"--frames", "abc"}, CommandLine::Action::Error, "'abc' for --frames"},
    {"frames_negative", {"--frames", "-5"}, CommandLine::Action::Error, "'-5' for --frames"},
    {"frames_trailing_text", {"--frames", "10x"}, CommandLine::Action::Error, "'10x' for --frames"},
    {"frames_missing", {"--frames"}, CommandLine::Action::Error, "--frames needs a value"},
    {"seed_not_a_number", {"--seed", "abc"}, CommandLine::Action::Error, "'abc' for --seed"},
    {"seed_beyond_32_bits", {"--seed", "4294967296"}, CommandLine::Action::Error, "'4294967296' for --seed"},
    {"size_without_height", {"--size", "10"}, CommandLine::Action::Error, "'10' for --size"},
    {"size_zero", {"--size", "0x0"}, CommandLine::Action::Error, "'0x0' for --size"},
    {"size_too_small", {"--size", "100x100"}, CommandLine::Action::Error, "'100x100' for --size"},
    {"size_signed", {"--size", "+800x600"}, CommandLine::Action::Error, "'+800x600' for --size"},
    {"script_empty", {"--script", ""}, CommandLine::Action::Error, "for --script"},
    {"lang", {"--lang", "pt-br"}, CommandLine::Action::Run, ""},
    {"lang_help", {"--offscreen", "--lang", "help"}, CommandLine::Action::Languages, ""},
    {"lang_not_a_code", {"--lang", "fr!"}, CommandLine::Action::Error, "'fr!' for --lang"},
    {"lang_digits", {"--lang", "12"}, CommandLine::Action::Error, "'12' for --lang"},
    {"lang_missing", {"--lang"}, CommandLine::Action::Error, "--lang needs a value"},
    {"child_an_animal", {"--child", "penguin"}, CommandLine::Action::Run, ""},
    {"child_help", {"--child", "help", "--frames", "abc"}, CommandLine::Action::ListChildren, ""},
    {"child_no_animal", {"--child", "dog"}, CommandLine::Action::Error, "'dog' for --child"},
    {"child_other_case", {"--child", "Fox"}, CommandLine::Action::Error, "'Fox'"},
    {"child_missing", {"--child"}, CommandLine::Action::Error, "--child needs a value"},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineParse, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineValues, ReachTheOptions) {
    const CommandLine result =
        desktop::parseCommandLine({"--size", "800x600", "--offscreen", "--fast", "--frames", "0", "--script", "s.txt",
                                   "--seed", "4294967295", "--lock", "--fullscreen", "--child", "owl"});
    // Stops here on a refusal, since the options checked below mean something only for an accepted
    // command line.
    ASSERT_EQ(result.action, CommandLine::Action::Run);
    EXPECT_EQ(result.options.width, 800);
    EXPECT_EQ(result.options.height, 600);
    EXPECT_TRUE(result.options.offscreen);
    EXPECT_TRUE(result.options.fast);
    // Zero is a value given, not an absent one: an empty optional would not compare equal to it.
    EXPECT_EQ(result.options.frames, 0);
    EXPECT_EQ(result.options.script, "s.txt");
    // 2^32 - 1 has to arrive whole, which a signed 32-bit step on the way would not allow.
    EXPECT_EQ(result.options.seed, 4294967295u);
    EXPECT_TRUE(result.options.lock);
    EXPECT_EQ(result.options.fullscreen, true);
    EXPECT_EQ(result.options.child, "owl");
    // Of --fullscreen and --windowed the last one counts.
    EXPECT_EQ(desktop::parseCommandLine({"--lang", "pt-br"}).options.language, "pt_BR");
    // Case is normalized: "FR" comes out as "fr", just as "pt-br" above becomes "pt_BR" with an
    // underscore and a capital region.
    EXPECT_EQ(desktop::parseCommandLine({"--lang", "FR"}).options.language, "fr");
    EXPECT_EQ(desktop::parseCommandLine({}).options.language, "");
    // Compared with false rather than tested for falsehood, because the option has three states
    // and an unset one must fail here.
    EXPECT_EQ(desktop::parseCommandLine({"--fullscreen", "--windowed"}).options.fullscreen, false);
    EXPECT_EQ(desktop::parseCommandLine({"--windowed", "--fullscreen"}).options.fullscreen, true);

    const CommandLine defaults = desktop::parseCommandLine(std::vector<std::string>{});
    EXPECT_EQ(defaults.options.width, 1024);
    EXPECT_EQ(defaults.options.height, 768);
    // Unset stays distinguishable from the 0 accepted above.
    EXPECT_FALSE(defaults.options.frames.has_value());
    EXPECT_FALSE(defaults.options.seed.has_value());
    EXPECT_FALSE(defaults.options.fullscreen.has_value()) << "none: as the game was left last time";
    EXPECT_FALSE(defaults.options.lock);
    EXPECT_EQ(defaults.options.child, "") << "the title";
}

}  // namespace
