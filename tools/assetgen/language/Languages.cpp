/*
 * Prepares the languages the tool works in: it gathers each one's translated texts, names its
 * files, and finds a voice by running espeak-ng and reading the table it prints. Loading asks the
 * engine's catalogue for every key once and keeps the answers in the language's own map, so later
 * text lookups read only that map. The voice search is a separate step, whose result the caller
 * stores in the language.
 */
#include "language/Languages.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/locale/Catalogue.h"
#include "jobs/Process.h"

namespace assetgen {

namespace {

// The \004 byte is gettext's own separator of context and message, so one English word used in two
// contexts keeps two entries.
std::string keyOf(const TextKey& key) { return std::string(key.context) + '\004' + key.msgid; }

std::string lowerWithDashes(const std::string& code) {
    std::string tag = code;
    std::replace(tag.begin(), tag.end(), '_', '-');
    std::transform(tag.begin(), tag.end(), tag.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tag;
}

struct ListedVoice {
    std::string language, file;
};

// `espeak-ng --voices=TAG`: a heading, then "Pty Language Age/Gender VoiceName File Other..." a line.
std::vector<ListedVoice> listedVoices(const std::string& tag, const std::string& workDir) {
    // The tag in the name keeps the logs of one search apart: "pt-br" and "pt" each get a file.
    const std::string log = workDir + "/voices-" + tag + ".log";
    std::vector<ListedVoice> voices;
    if (!runProgram({"espeak-ng", "--voices=" + tag}, log)) return voices;
    std::ifstream lines(log);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string priority, language, gender, name, file;
        if (words >> priority >> language >> gender >> name >> file) voices.push_back({language, file});
    }
    return voices;
}

}  // namespace

std::string Language::text(const TextKey& key) const {
    auto found = texts.find(keyOf(key));
    return found == texts.end() ? key.msgid : found->second;
}

std::string Language::fileName(const std::string& englishFile) const {
    if (code.empty()) return englishFile;
    const size_t dot = englishFile.rfind('.');
    if (dot == std::string::npos) return englishFile + "-" + code;
    return englishFile.substr(0, dot) + "-" + code + englishFile.substr(dot);
}

std::vector<Language> loadLanguages(const std::string& localeDir, const std::vector<std::string>& codes,
                                    const std::vector<TextKey>& keys) {
    engine::i18n::setCatalogue("verdalo", localeDir);
    std::vector<Language> languages(1);
    for (const std::string& code : codes) {
        Language language;
        language.code = code;
        for (const TextKey& key : keys) language.texts[keyOf(key)] = engine::i18n::trcIn(code, key.context, key.msgid);
        languages.push_back(std::move(language));
    }
    return languages;
}

std::string espeakVoice(const std::string& code, const std::string& workDir) {
    const std::string tag = lowerWithDashes(code);
    const std::string language = tag.substr(0, tag.find('-'));
    // "pt_BR" asks for "pt-br", then "pt"; a code without a region asks for the same tag twice.
    for (const std::string& asked : {tag, language}) {
        const std::vector<ListedVoice> voices = listedVoices(asked, workDir);
        auto own = [](const ListedVoice& voice) { return voice.file.rfind("mb/", 0) != 0; };
        // An exact language match wins wherever it stands in the list; failing that, the first
        // voice outside mb/ is taken, whatever language it names.
        for (const ListedVoice& voice : voices)
            if (own(voice) && voice.language == asked) return voice.language;
        for (const ListedVoice& voice : voices)
            if (own(voice)) return voice.language;
    }
    return "";
}

}  // namespace assetgen
