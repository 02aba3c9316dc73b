#pragma once
// Which language a family reads, as gettext programs find it: the colon-separated list in
// LANGUAGE, else LC_ALL, else LC_MESSAGES, else LANG ("fr_FR.UTF-8@euro" asks for fr_FR, then fr).

#include <functional>
#include <string>
#include <vector>

namespace engine::i18n {

using Getenv = std::function<const char*(const char* name)>;

// The catalogue codes the environment asks for, most wanted first: each value without its
// codeset and modifier, then its language alone ("pt_BR.UTF-8" gives pt_BR, pt). "C" and
// "POSIX" ask for English. LANGUAGE counts only where the locale is not plain "C" or "POSIX" (nor
// unset), as in gettext.
std::vector<std::string> languagesFromEnvironment(const Getenv& getenv);
// The same from the process's environment.
std::vector<std::string> languagesFromEnvironment();

// The first wanted language that `shipped` has: the code itself, or, for a wanted "pt" or
// "pt_PT", a shipped code of the same language ("pt_BR" when it is the only Portuguese). "en"
// and "C" stop the search as English. "" when none: English.
std::string pickLanguage(const std::vector<std::string>& wanted, const std::vector<std::string>& shipped);

// A catalogue code from what a person types: "fr", "pt-br", "pt_BR.UTF-8" -> "fr", "pt_BR"; ""
// when `text` is no language code (two or three letters, then maybe a two-letter region).
std::string normalisedCode(const std::string& text);
// "pt_BR" -> "pt", "zh_CN" -> "zh".
std::string languageOf(const std::string& code);
// A code as fontconfig names languages: "zh_CN" -> "zh-cn".
std::string fontconfigLanguage(const std::string& code);

}  // namespace engine::i18n
