#pragma once
// The languages the build speaks and films in: English and every language of po/LINGUAS, each
// with its texts from the game's own compiled catalogue and espeak-ng's voice for it.

#include <map>
#include <string>
#include <vector>

namespace assetgen {

// A text of the catalogue: its context and its English words, as the game's sources mark them.
struct TextKey {
    const char* context;
    const char* msgid;
};

struct Language {
    std::string code;   // "" for English, the texts as written
    std::string voice;  // espeak-ng's voice for it; "" when espeak-ng has none
    std::map<std::string, std::string> texts;

    // The translation of a key loaded with the language; the English words where there is none.
    std::string text(const TextKey& key) const;
    // The file of this language for an English file name: "Awesome.mp3" -> "Awesome-fr.mp3"
    // (English keeps the name), as the game asks for it.
    std::string fileName(const std::string& englishFile) const;
};

// English, then the languages of `codes` read from `localeDir` (<code>/LC_MESSAGES/verdalo.mo),
// each with the texts of `keys`. Reads the catalogues one after another on the calling thread:
// call it before any worker starts.
std::vector<Language> loadLanguages(const std::string& localeDir, const std::vector<std::string>& codes,
                                    const std::vector<TextKey>& keys);

// espeak-ng's voice for a catalogue code ("pt_BR" -> "pt-br", "zh_CN" -> "cmn"): the first of
// espeak-ng's own voices that it lists for the language (MBROLA voices need a synthesiser Debian
// installs apart, so they do not count); "" when it has none.
std::string espeakVoice(const std::string& code, const std::string& workDir);

}  // namespace assetgen
