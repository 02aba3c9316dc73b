#include "engine/locale/Catalogue.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

// gettext's own way to make a changed LANGUAGE known to the lookups that follow (its manual,
// "Being a gettext grok"): the catalogues loaded so far are searched again.
extern "C" int _nl_msg_cat_cntr;

namespace engine::i18n {

namespace {

struct State {
    std::string domain;
    std::string directory;
    std::string language;
};

State& state() {
    static State current;
    return current;
}

// gettext ignores LANGUAGE under the "C" locale, and the family's own locale may not be
// installed: C.UTF-8, which every Debian system has, lets LANGUAGE choose the catalogue and keeps
// the system's messages in the log (strerror) in English wherever the game runs.
void useMessagesLocale() {
    if (!std::setlocale(LC_MESSAGES, "C.UTF-8")) std::setlocale(LC_MESSAGES, "");
}

void switchCatalogue(const std::string& code) {
    setenv("LANGUAGE", code.empty() ? "en" : code.c_str(), 1);
    ++_nl_msg_cat_cntr;
}

// pgettext as gettext.h writes it: the context and the text joined by EOT.
const char* lookUpInContext(const char* context, const char* msgid) {
    std::string key = std::string(context) + '\004' + msgid;
    const char* found = dgettext(state().domain.c_str(), key.c_str());
    return found == key.c_str() || std::strcmp(found, key.c_str()) == 0 ? msgid : found;
}

}  // namespace

void setCatalogue(const std::string& domain, const std::string& directory) {
    State& current = state();
    current.domain = domain;
    current.directory = directory;
    useMessagesLocale();
    bindtextdomain(domain.c_str(), directory.c_str());
    bind_textdomain_codeset(domain.c_str(), "UTF-8");
    switchCatalogue(current.language);
}

const std::string& catalogueDirectory() { return state().directory; }

void setLanguage(const std::string& code) {
    state().language = code == "en" ? "" : code;
    switchCatalogue(state().language);
}

const std::string& language() { return state().language; }

bool isRightToLeft() {
    // TRANSLATORS: write "right-to-left" when your language is written from right to left, as
    // Arabic, Hebrew and Persian are; the grown-ups' panel then turns to match.
    return std::strcmp(trc("text direction", "left-to-right"), "right-to-left") == 0;
}

const char* tr(const char* msgid) {
    if (state().domain.empty() || !*msgid) return msgid;
    return dgettext(state().domain.c_str(), msgid);
}

const char* trc(const char* context, const char* msgid) {
    if (state().domain.empty() || !*msgid) return msgid;
    return lookUpInContext(context, msgid);
}

const char* trn(const char* singular, const char* plural, unsigned long n) {
    if (state().domain.empty()) return n == 1 ? singular : plural;
    return dngettext(state().domain.c_str(), singular, plural, n);
}

std::string trcIn(const std::string& code, const char* context, const char* msgid) {
    const std::string current = state().language;
    switchCatalogue(code == "en" ? "" : code);
    std::string text = trc(context, msgid);
    switchCatalogue(current);
    return text;
}

}  // namespace engine::i18n
