#pragma once
// fontconfig's answer for a font family, inside the text module.

#include <string>

namespace engine {

struct SystemFontMatch {
    std::string path;  // "" when fontconfig offers nothing
    // The file belongs to the family asked for or to a metric-compatible alias of it (Liberation
    // Sans for Arial), not to a mere substitute.
    bool exact = false;
};

SystemFontMatch matchSystemFont(const std::string& family);

}  // namespace engine

#include <memory>
#include <vector>

namespace engine {

// A face in a font file (a .ttc holds several: Noto Sans CJK's JP, SC, TC and KR).
struct FontFace {
    std::string path;
    int index = 0;
};

// The fonts fontconfig offers for a language, best first, bold where the family has it: where
// the designed font lacks a character, the first of these that has it draws it.
class FallbackFonts final {
public:
    // `language` as fontconfig names it ("ja", "zh-cn"); "" for any.
    explicit FallbackFonts(const std::string& language);
    ~FallbackFonts();
    FallbackFonts(const FallbackFonts&) = delete;
    FallbackFonts& operator=(const FallbackFonts&) = delete;

    // The first face that has `character`; nullptr when no installed font has it.
    const FontFace* faceFor(char32_t character) const;

private:
    struct Entry;
    std::vector<std::unique_ptr<Entry>> _entries;
};

}  // namespace engine
