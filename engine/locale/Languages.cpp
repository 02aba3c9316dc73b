/*
 * Turns the locale variables into an ordered list of catalogue codes and matches that list against
 * the shipped ones. A value loses its codeset and modifier, enters the list as itself and then as
 * its bare language, and the first entry that finds a match decides. English is spelled "en" in
 * the wanted list but comes out of pickLanguage as the empty string. No state is kept here, and
 * the environment can be passed in as a function.
 */
#include "engine/locale/Languages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine::i18n {

namespace {

bool isEnglishLocale(const std::string& value) { return value.empty() || value == "C" || value == "POSIX"; }

// "fr_FR.UTF-8@euro" -> "fr_FR"; "C.UTF-8" -> "C".
std::string withoutCodesetAndModifier(const std::string& value) { return value.substr(0, value.find_first_of(".@")); }

void addWithLanguage(std::vector<std::string>& wanted, const std::string& value) {
    const std::string code = withoutCodesetAndModifier(value);
    if (code.empty()) return;
    // "fr" gives the candidate "fr" twice; the search keeps the second out of the list, and the
    // first place a code got is the one it keeps.
    for (const std::string& candidate : {code, languageOf(code)})
        if (std::find(wanted.begin(), wanted.end(), candidate) == wanted.end()) wanted.push_back(candidate);
}

std::string variable(const Getenv& getenv, const char* name) {
    const char* value = getenv(name);
    return value ? value : "";
}

}  // namespace

std::string normalisedCode(const std::string& text) {
    const std::string code = text.substr(0, text.find_first_of(".@"));
    std::string language, region;
    size_t i = 0;
    for (; i < code.size() && std::isalpha(static_cast<unsigned char>(code[i])); ++i)
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
    if (language.size() < 2 || language.size() > 3) return "";
    if (i == code.size()) return language;
    if (code[i] != '_' && code[i] != '-') return "";
    for (++i; i < code.size() && std::isalpha(static_cast<unsigned char>(code[i])); ++i)
        region += static_cast<char>(std::toupper(static_cast<unsigned char>(code[i])));
    if (i != code.size() || region.size() != 2) return "";
    return language + "_" + region;
}

std::string languageOf(const std::string& code) { return code.substr(0, code.find('_')); }

std::string fontconfigLanguage(const std::string& code) {
    std::string result = code;
    std::replace(result.begin(), result.end(), '_', '-');
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::vector<std::string> languagesFromEnvironment(const Getenv& getenv) {
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = variable(getenv, name);
        if (!locale.empty()) break;
    }
    std::vector<std::string> wanted;
    const std::string list = variable(getenv, "LANGUAGE");
    // gettext reads LANGUAGE unless the locale is plain "C" (C.UTF-8 counts as a locale).
    if (!isEnglishLocale(locale) && !list.empty()) {
        // A missing colon makes `end` the list's size, so `start` passes it and the loop ends.
        // Empty entries, as in "fr::de", add nothing.
        for (size_t start = 0; start <= list.size();) {
            const size_t end = std::min(list.find(':', start), list.size());
            addWithLanguage(wanted, list.substr(start, end - start));
            start = end + 1;
        }
    }
    // A LANGUAGE of nothing but colons lands here too, and the locale decides after all.
    if (wanted.empty()) addWithLanguage(wanted, locale);
    for (std::string& code : wanted)
        if (isEnglishLocale(code)) code = "en";
    return wanted;
}

std::vector<std::string> languagesFromEnvironment() {
    return languagesFromEnvironment([](const char* name) { return std::getenv(name); });
}

std::string pickLanguage(const std::vector<std::string>& wanted, const std::vector<std::string>& shipped) {
    for (const std::string& code : wanted) {
        if (code == "en" || code.rfind("en_", 0) == 0) return "";
        if (std::find(shipped.begin(), shipped.end(), code) != shipped.end()) return code;
        const std::string language = languageOf(code);
        // A relative is accepted before the next wanted code is looked at: wanted pt_PT, fr with
        // shipped fr, pt_BR gives pt_BR. Among several relatives the order of `shipped` decides.
        for (const std::string& candidate : shipped)
            if (languageOf(candidate) == language) return candidate;
    }
    return "";
}

}  // namespace engine::i18n
