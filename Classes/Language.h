#pragma once
// The language the game speaks: the grown-ups' choice in the panel (kept in the store), else the
// family's environment as gettext programs read it; English where the game has no catalogue. A
// change takes effect at once: every screen relabels itself and the praise speaks the new
// language.

#include <string>
#include <vector>

namespace Language {

// The codes of the languages the game ships a catalogue for (po/LINGUAS), English not among them.
const std::vector<std::string>& shipped();

// Binds the catalogues found in `directory` and follows the environment's language, touching no
// store (`--lang help` lists the languages in it).
void bindCatalogues(const std::string& directory);
// Binds the catalogues found in `directory` and picks the language: `asked` (the command line's
// --lang, which also becomes the grown-ups' choice) when given, else the stored choice, else
// the environment's. An asked or stored language the game lacks is logged and English is used.
void start(const std::string& directory, const std::string& asked = "");

// The grown-ups' choice in the panel: kept, and applied to every text on the screen at once. ""
// is English.
void choose(const std::string& code);

// The current language's code, "" for English.
const std::string& current();
// A language written in itself ("Français", "العربية"); English for "".
std::string nativeName(const std::string& code);

// The file a sound or film of the game has in the current language: "Awesome.mp3" ->
// "Awesome-fr.mp3" (English keeps the name itself).
std::string localisedFile(const std::string& englishFile);

// Where the choice is kept: the code's letters, each a digit of base 27 (a = 1 ... z = 26), so
// that "pt_BR" is p, t, b, r; 0 for no choice (follow the environment).
int storedNumber(const std::string& code);

// localisedFile(englishFile) where the game has it, else the English file itself (the help film).
std::string localisedFileOrEnglish(const std::string& englishFile);

}  // namespace Language
