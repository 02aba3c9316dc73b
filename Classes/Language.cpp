/*
 * Resolves one language out of the command line, the store and the environment, hands it to the
 * engine's catalogue and derives localised file names from it. The catalogue holds the current
 * language, where "" stands for English, while the store holds the choice as a number. During a
 * start "en" means English was picked and "" means nobody chose yet, so the two must stay apart
 * until the code is applied.
 */
#include "Language.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/locale/Catalogue.h"
#include "engine/locale/Languages.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"

namespace Language {

namespace {

constexpr const char* kDomain = "verdalo";
constexpr const char* kStoreKey = "Language";

// Numbers cannot be turned back into codes directly, so each shipped code is encoded and compared.
// English is tested by itself because the shipped list leaves it out. Both 0 and an unknown number
// give "", which lets the environment decide.
std::string fromStore() {
    const int number = engine::UserDefault::getInstance()->getIntegerForKey(kStoreKey, 0);
    if (number == 0) return "";
    if (number == storedNumber("en")) return "en";
    for (const std::string& code : shipped())
        if (storedNumber(code) == number) return code;
    engine::log("Language: the stored choice %d is no language of this game; following the environment", number);
    return "";
}

// An empty code is stored as the number of "en", 149, and not as 0, since 0 would read back as no
// choice at all.
void keep(const std::string& code) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(kStoreKey, code.empty() ? storedNumber("en") : storedNumber(code));
    store->flush();
}

bool isShipped(const std::string& code) {
    return std::find(shipped().begin(), shipped().end(), code) != shipped().end();
}

void apply(const std::string& code) {
    engine::i18n::setLanguage(code);
    engine::log("Language: %s", code.empty() ? "en" : code.c_str());
}

}  // namespace

// The list is split at whitespace once, on the first call, and lives until the program ends, so
// the returned reference stays valid.
const std::vector<std::string>& shipped() {
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> list;
        std::istringstream words(VERDALO_LANGUAGES);
        for (std::string code; words >> code;) list.push_back(code);
        return list;
    }();
    return codes;
}

namespace {

// A language the game lacks becomes its nearest one ("pt" -> "pt_BR"), else English ("en").
std::string shippedOrEnglish(const std::string& wanted) {
    if (wanted.empty() || wanted == "en" || isShipped(wanted)) return wanted;
    // An empty result here means that no shipped language is near enough, and the caller then gets
    // "en" rather than "", which would fall through to the environment.
    const std::string close = engine::i18n::pickLanguage({wanted}, shipped());
    engine::log("Language: %s is not one of the game's languages; using %s", wanted.c_str(),
                close.empty() ? "English" : close.c_str());
    return close.empty() ? "en" : close;
}

}  // namespace

// Read before the catalogue is bound: switching catalogues sets LANGUAGE for gettext.
void bindCatalogues(const std::string& directory) {
    const std::string wanted = engine::i18n::pickLanguage(engine::i18n::languagesFromEnvironment(), shipped());
    engine::i18n::setCatalogue(kDomain, directory);
    engine::i18n::setLanguage(wanted);
}

void start(const std::string& directory, const std::string& asked) {
    // The environment is read before the catalogue is bound, because a language switch changes the
    // LANGUAGE variable this reads.
    const std::string environment = engine::i18n::pickLanguage(engine::i18n::languagesFromEnvironment(), shipped());
    engine::i18n::setCatalogue(kDomain, directory);
    std::string wanted = shippedOrEnglish(asked.empty() ? fromStore() : asked);
    // Only an asked language is written to the store, and in its resolved form, so a stored choice
    // is not rewritten at each start.
    if (!asked.empty()) keep(wanted == "en" ? "" : wanted);
    if (wanted.empty()) wanted = environment;
    apply(wanted == "en" ? "" : wanted);
}

void choose(const std::string& code) {
    const std::string chosen = isShipped(code) ? code : "";
    // Kept even when the language does not change: a player who was following the environment has
    // now made a fixed choice.
    keep(chosen);
    if (chosen == current()) return;
    apply(chosen);
    engine::Director::getInstance()->languageChanged();
}

const std::string& current() { return engine::i18n::language(); }

std::string nativeName(const std::string& code) {
    // TRANSLATORS: your language's name, written in itself ("Français", "Deutsch"): the grown-ups
    // find their language by it in the list of languages.
    return engine::i18n::trcIn(code, "language name", "English");
}

// The code goes before the last dot; a name without a dot gets it at the end, so "Awesome" becomes
// "Awesome-fr".
std::string localisedFile(const std::string& englishFile) {
    if (current().empty()) return englishFile;
    const size_t dot = englishFile.rfind('.');
    if (dot == std::string::npos) return englishFile + "-" + current();
    return englishFile.substr(0, dot) + "-" + current() + englishFile.substr(dot);
}

std::string localisedFileOrEnglish(const std::string& englishFile) {
    const std::string file = localisedFile(englishFile);
    return engine::FileUtils::getInstance()->isFileExist(file) ? file : englishFile;
}

int storedNumber(const std::string& code) {
    int number = 0;
    // For "en" this gives 5 * 27 + 14 = 149. Case and separators are dropped, so "pt_BR" and
    // "ptbr" share the number 329580. Up to six letters fit a 32-bit int.
    for (char c : code)
        if (std::isalpha(static_cast<unsigned char>(c)))
            number = number * 27 + (std::tolower(static_cast<unsigned char>(c)) - 'a' + 1);
    return number;
}

}  // namespace Language
