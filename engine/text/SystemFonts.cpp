/*
 * Asks fontconfig which installed file answers to a family name and which faces can stand in for
 * missing characters. matchSystemFont() collects the strongly bound families of the substituted
 * pattern and checks the matched font against them, which tells a real match from a substitute.
 * FallbackFonts sorts the installed fonts once, in its constructor, and keeps each face with its
 * character set, so that faceFor() is a plain scan in that order. Strings are copied out of a
 * pattern or font set before it is destroyed.
 */
#include "engine/text/SystemFonts.h"

#include "engine/text/TextRenderer.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace engine {

namespace {

// The pointer is valid only while `text` lives and is unchanged.
const FcChar8* fcString(const std::string& text) { return reinterpret_cast<const FcChar8*>(text.c_str()); }

// Family names compare as fontconfig compares them, without case and blanks
// ("DejaVu Sans" = "dejavusans").
std::string familyKey(const char* name) {
    std::string key;
    for (; *name; ++name) {
        if (*name != ' ') key += static_cast<char>(std::tolower(static_cast<unsigned char>(*name)));
    }
    return key;
}

// The families a substituted pattern binds strongly: the one asked for and its metric-compatible
// aliases ("Arial" also names "Liberation Sans" and "Arimo", which lay text out to Arial's widths),
// not the weakly bound fallbacks of the generic family that follow them.
std::vector<std::string> stronglyBoundFamilies(FcPattern* pattern) {
    std::vector<std::string> families;
    FcPatternIter iter;
    if (!FcPatternFindIter(pattern, &iter, FC_FAMILY)) return families;
    for (int i = 0, count = FcPatternIterValueCount(pattern, &iter); i < count; ++i) {
        FcValue value;
        FcValueBinding binding;
        if (FcPatternIterGetValue(pattern, &iter, i, &value, &binding) != FcResultMatch) continue;
        if (value.type == FcTypeString && binding == FcValueBindingStrong)
            families.push_back(familyKey(reinterpret_cast<const char*>(value.u.s)));
    }
    return families;
}

// A font may carry several family names, for instance in several languages, so one hit among them
// is enough.
bool hasOneOf(FcPattern* font, const std::vector<std::string>& families) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        std::string key = familyKey(reinterpret_cast<const char*>(name));
        if (std::find(families.begin(), families.end(), key) != families.end()) return true;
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
    // The aliases come into the pattern here, so the families can be read only afterwards, and
    // before the pattern is destroyed.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    std::vector<std::string> families = stronglyBoundFamilies(pattern);
    // Added whatever its binding, so a font of the very family asked for counts as exact.
    families.push_back(familyKey(family.c_str()));
    FcResult result = FcResultNoMatch;
    // fontconfig answers with its closest font even for an unknown family, so getting one does not
    // prove that the family is installed.
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!font) return found;
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
        found.path = reinterpret_cast<const char*>(file);
        found.exact = hasOneOf(font, families);
    }
    FcPatternDestroy(font);
    return found;
}

std::string findSystemFont(const std::string& family) { return matchSystemFont(family).path; }

struct FallbackFonts::Entry {
    FontFace face;
    FcCharSet* characters = nullptr;
    ~Entry() {
        if (characters) FcCharSetDestroy(characters);
    }
};

FallbackFonts::FallbackFonts(const std::string& language) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return;
    FcPatternAddString(pattern, FC_FAMILY, fcString("sans-serif"));
    if (!language.empty()) FcPatternAddString(pattern, FC_LANG, fcString(language));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse keeps fonts that add no new characters to those before them, so the list is long but
    // complete.
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!fonts) return;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        FcCharSet* characters = nullptr;
        int index = 0;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch ||
            FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &characters) != FcResultMatch)
            continue;
        // A font without an index keeps the 0 set above, the first face of its file.
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
        auto entry = std::make_unique<Entry>();
        entry->face = FontFace{reinterpret_cast<const char*>(file), index};
        // Takes a reference of its own, which ~Entry() gives back; without it the set would go
        // with the font set below.
        entry->characters = FcCharSetCopy(characters);
        _entries.push_back(std::move(entry));
    }
    FcFontSetDestroy(fonts);
}

// Defined here because the header only declares Entry, and unique_ptr needs the complete type to
// delete it.
FallbackFonts::~FallbackFonts() = default;

const FontFace* FallbackFonts::faceFor(char32_t character) const {
    for (const auto& entry : _entries)
        if (FcCharSetHasChar(entry->characters, character)) return &entry->face;
    return nullptr;
}

}  // namespace engine
