#include "engine/text/SystemFonts.h"

#include "engine/text/TextRenderer.h"

#include <fontconfig/fontconfig.h>

#include <cctype>

namespace engine {

namespace {

const FcChar8* fcString(const std::string& text) {
    return reinterpret_cast<const FcChar8*>(text.c_str());
}

// Family names compare as fontconfig compares them, without case and blanks
// ("DejaVu Sans" = "dejavusans").
std::string familyKey(const char* name) {
    std::string key;
    for (; *name; ++name) {
        if (*name != ' ') key += static_cast<char>(std::tolower(static_cast<unsigned char>(*name)));
    }
    return key;
}

bool hasFamily(FcPattern* font, const std::string& family) {
    std::string wanted = familyKey(family.c_str());
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (familyKey(reinterpret_cast<const char*>(name)) == wanted) return true;
    }
    return false;
}

}  // namespace

SystemFontMatch matchSystemFont(const std::string& family) {
    SystemFontMatch found;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return found;
    FcPatternAddString(pattern, FC_FAMILY, fcString(family));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!font) return found;
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
        found.path = reinterpret_cast<const char*>(file);
        found.exact = hasFamily(font, family);
    }
    FcPatternDestroy(font);
    return found;
}

std::string findSystemFont(const std::string& family) { return matchSystemFont(family).path; }

}  // namespace engine
