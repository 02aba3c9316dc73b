// The family's language as gettext programs read it, the catalogue code a person types, and
// lookups in the build's real compiled catalogues: plain texts, texts in a context, plural forms
// by each language's own rule, and a language without a catalogue answering English.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/locale/Catalogue.h"
#include "engine/locale/Languages.h"

namespace {

using engine::i18n::Getenv;

// One row of the environment table. `environment` stands in for the process's variables, and
// `wanted` is the exact ordered list expected back, so a missing fallback fails as surely as a
// wrong order. `name` ends up in the test's name, so it has to be unique and hold just letters,
// digits and underscores.
struct EnvironmentCase {
    const char* name;
    std::map<std::string, std::string> environment;
    std::vector<std::string> wanted;
};

// A locale gives its full code and then the bare language, without charset or modifier:
// "de_DE.UTF-8@euro" becomes de_DE, de. LC_ALL outranks LC_MESSAGES, which outranks LANG. A
// LANGUAGE list takes the locale's place, but not when the locale is unset or plain C; C.UTF-8
// still lets it count.
const EnvironmentCase kEnvironments[] = {
    {"nothing_set", {}, {}},
    {"lang", {{"LANG", "fr_FR.UTF-8"}}, {"fr_FR", "fr"}},
    {"modifier", {{"LANG", "de_DE.UTF-8@euro"}}, {"de_DE", "de"}},
    {"lc_messages_before_lang", {{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "fr_FR.UTF-8"}}, {"ja_JP", "ja"}},
    {"lc_all_before_all",
     {{"LC_ALL", "es_ES.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "fr_FR.UTF-8"}},
     {"es_ES", "es"}},
    {"language_list_first", {{"LANGUAGE", "pt_BR:de"}, {"LANG", "fr_FR.UTF-8"}}, {"pt_BR", "pt", "de"}},
    {"language_under_c_utf8", {{"LANGUAGE", "he"}, {"LANG", "C.UTF-8"}}, {"he"}},
    {"language_ignored_under_c", {{"LANGUAGE", "he"}, {"LANG", "C"}}, {"en"}},
    {"language_ignored_without_locale", {{"LANGUAGE", "he"}}, {}},
    {"posix", {{"LC_ALL", "POSIX"}}, {"en"}},
};

class Environment : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(Environment, AsksForTheLanguagesGettextWould) {
    const auto& environment = GetParam().environment;
    // Answers null for an unset variable, as the C getenv does. The pointer leads into the
    // parameter's own map, captured by reference, so it stays valid through the call below.
    const Getenv getenv = [&environment](const char* name) -> const char* {
        auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(engine::i18n::languagesFromEnvironment(getenv), GetParam().wanted);
}

INSTANTIATE_TEST_SUITE_P(Cases, Environment, ::testing::ValuesIn(kEnvironments),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PickLanguage, TakesTheFirstTheGameHasAndStopsAtEnglish) {
    // English is not in the list because it is the source text: picking it is written as "".
    const std::vector<std::string> shipped = {"fr", "pt_BR", "zh_CN", "zh_TW"};
    struct Case {
        std::vector<std::string> wanted;
        std::string picked;
    };
    // With neither pt_PT nor pt shipped, another region's pt_BR is taken. The en_GB row gives ""
    // although fr is shipped, since the search ends at English. zh_TW is matched exactly, though
    // zh_CN stands earlier in the shipped list.
    const Case cases[] = {
        {{"fr_CA", "fr"}, "fr"},
        {{"pt_PT", "pt"}, "pt_BR"},
        {{"de", "fr"}, "fr"},
        {{"en_GB", "en", "fr"}, ""},
        {{"tlh"}, ""},
        {{}, ""},
        {{"zh_TW", "zh"}, "zh_TW"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::i18n::pickLanguage(c.wanted, shipped), c.picked) << c.wanted.size();
}

TEST(NormalisedCode, AcceptsWhatAPersonTypesAndRefusesTheRest) {
    // Case and separator are put right ("pt-br" becomes pt_BR), and charset and modifier are
    // dropped. A malformed region refuses the whole code: "fr_" gives "", not "fr".
    const std::pair<const char*, const char*> cases[] = {
        {"fr", "fr"},   {"FR", "fr"},   {"pt-br", "pt_BR"}, {"pt_BR.UTF-8", "pt_BR"},
        {"fil", "fil"}, {"f", ""},      {"fr!", ""},        {"fr_", ""},
        {"12", ""},     {"fr_FRA", ""}, {"", ""},           {"de-DE@euro", "de_DE"},
    };
    for (const auto& [typed, code] : cases) EXPECT_EQ(engine::i18n::normalisedCode(typed), code) << typed;
}

class Lookups : public ::testing::Test {
protected:
    void SetUp() override { engine::i18n::setCatalogue("verdalo", VERDALO_BUILD_DIR "/locale"); }
    // The chosen language outlives a test, so it is set back to English for the next one in this
    // process.
    void TearDown() override { engine::i18n::setLanguage(""); }
};

TEST_F(Lookups, AnswerInTheChosenLanguageAndEnglishWithoutOne) {
    struct Case {
        const char* language;
        const char* howToPlay;
        const char* lock;  // in the "button" context
        bool rightToLeft;
    };
    // The order matters: ja after he shows the direction turning back, and tlh after ja shows that
    // a language without a catalogue does not keep the previous one's texts.
    const Case cases[] = {
        {"", "How to play", "Lock", false},  {"fr", "Comment jouer", "Verrouiller", false},
        {"ar", "طريقة اللعب", "قفل", true},  {"he", "איך משחקים", "נעילה", true},
        {"ja", "遊びかた", "ロック", false}, {"tlh", "How to play", "Lock", false},
    };
    for (const Case& c : cases) {
        engine::i18n::setLanguage(c.language);
        EXPECT_STREQ(engine::i18n::tr("How to play"), c.howToPlay) << c.language;
        EXPECT_STREQ(engine::i18n::trc("button", "Lock"), c.lock) << c.language;
        EXPECT_EQ(engine::i18n::isRightToLeft(), c.rightToLeft) << c.language;
    }
}

TEST_F(Lookups, CountsTakeTheLanguagesPluralForm) {
    // Gettext finds a translation by its source text, so these must match the catalogue's entry to
    // the final newline. They are looked up but not formatted, which is why %1$zu stays in the
    // results.
    const char* singular = "Verdalo speaks %1$zu language (--lang CODE):\n";
    const char* plural = "Verdalo speaks %1$zu languages (--lang CODE):\n";
    struct Case {
        const char* language;
        unsigned long count;
        const char* starts;
    };
    // French counts 0 as singular, Arabic has separate forms for 2, 5 and 11, and Japanese has one
    // form. The space after "language" keeps the singular row from also accepting "languages".
    const Case cases[] = {
        {"", 1, "Verdalo speaks %1$zu language "}, {"", 2, "Verdalo speaks %1$zu languages"},
        {"fr", 0, "Verdalo parle %1$zu langue "},  {"fr", 2, "Verdalo parle %1$zu langues"},
        {"ar", 2, "يتحدث Verdalo لغتين"},          {"ar", 5, "يتحدث Verdalo %1$zu لغات"},
        {"ar", 11, "يتحدث Verdalo %1$zu لغة"},     {"ja", 1, "Verdaloは"},
    };
    for (const Case& c : cases) {
        engine::i18n::setLanguage(c.language);
        EXPECT_EQ(std::string(engine::i18n::trn(singular, plural, c.count)).rfind(c.starts, 0), 0u)
            << c.language << " " << c.count;
    }
}

TEST_F(Lookups, AnotherLanguageIsReadWithoutSwitching) {
    engine::i18n::setLanguage("de");
    EXPECT_EQ(engine::i18n::trcIn("hi", "language name", "English"), "हिन्दी");
    EXPECT_EQ(engine::i18n::trcIn("", "language name", "English"), "English");
    // Still German after two reads in other languages, so trcIn left the current language alone.
    EXPECT_STREQ(engine::i18n::tr("How to play"), "So wird gespielt");
}

}  // namespace
