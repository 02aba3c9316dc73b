#pragma once
// The one catalogue of the texts a person reads or hears: gettext's compiled catalogues
// (DIR/<code>/LC_MESSAGES/<domain>.mo, made by msgfmt from po/<code>.po), looked up by their
// English text. The language can change while the game runs; every lookup after the change
// answers in the new language.

#include <string>
#include <vector>

namespace engine::i18n {

// Binds `domain` to the folder that holds its catalogues. Until it is called every lookup answers
// the English text.
void setCatalogue(const std::string& domain, const std::string& directory);
const std::string& catalogueDirectory();

// Switches every lookup to the catalogue of `code` ("fr", "pt_BR"); "" or "en" is English, the
// texts as written. A code without a catalogue answers English too.
void setLanguage(const std::string& code);
// The code given to the last setLanguage, "" for English.
const std::string& language();
// The current language is written from right to left (its catalogue says so).
bool isRightToLeft();

// The translation of `msgid`, or msgid itself where the catalogue has none.
const char* tr(const char* msgid) __attribute__((format_arg(1)));
// The same for a word that means more than one thing: `context` tells which.
const char* trc(const char* context, const char* msgid) __attribute__((format_arg(2)));
// The form for the count `n` (the catalogue's plural rule; English: n == 1 singular).
const char* trn(const char* singular, const char* plural, unsigned long n) __attribute__((format_arg(1)))
__attribute__((format_arg(2)));

// A text of another language's catalogue, the current language left as it is (the language
// list writes every language in itself).
std::string trcIn(const std::string& code, const char* context, const char* msgid);

}  // namespace engine::i18n

// Marks a text for xgettext where it is kept in a table and looked up later with tr().
#define N_(text) text
// Marks a text with its context for xgettext where it is looked up later with trc().
#define NC_(context, text) text
