#pragma once
// Text to pixels for labels: UTF-8 text, white with anti-aliased alpha, which the render module
// tints and turns into a texture. Fonts are TTF files ("FRAHV.TTF", found through the file
// resolver) or system font families ("Arial", found through fontconfig). A character the font
// lacks is drawn from the font fontconfig gives for the text's language and that character;
// every line is shaped by HarfBuzz (through SDL_ttf) and laid out in the Unicode bidirectional
// order, so Arabic and Hebrew join and run from right to left beside Latin words and digits.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class TextAlign { Start, Centre, End };  // Start is the left, or the right in a right-to-left text

struct TextLayout {
    // The box the text must stay in, in pixels of the requested size; 0 leaves that side free.
    // Lines wrap at the width (between words, Thai words too, and between the characters of
    // Chinese and Japanese); a text still too wide or too tall is drawn smaller, down to a third
    // of its size.
    float boxWidth = 0, boxHeight = 0;
    TextAlign align = TextAlign::Start;
    // The language of the text, as its catalogue code ("ja", "zh_CN"): fontconfig picks fallback
    // fonts for it. "" for English.
    std::string language;
    // The paragraph direction where the text's first strong character does not tell (digits).
    bool rightToLeft = false;
};

struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // straight (not premultiplied) RGBA, rows top to bottom
    float size = 0;             // the size it was drawn at (smaller than asked when it was shrunk)
    bool fits = true;           // false: even at the smallest size the text is larger than its box
    bool empty() const { return width == 0 || height == 0; }
};

// Renders `text` (lines split at '\n') at `size` pixels. `font` is a font file name (ending in
// .ttf/.otf/.ttc in any case) or a system font family. A font that is not found, or that cannot
// be opened, is replaced by fontconfig's best match and then by DejaVu Sans, with one log line
// naming it (once per font name). With a box the bitmap is the box's size and the text stands in
// it as `align` says, centred vertically. Empty text, a size below one pixel or no usable font at
// all give an empty bitmap (0 x 0). Fonts are opened once per (file, size) and kept.
TextBitmap renderText(const std::string& text, const std::string& font, float size,
                      const TextLayout& layout = TextLayout());

// The file that draws each character of `text` in `font` for `language`: one entry a character
// (spaces and control characters included), "" where no installed font has it (it would show a
// missing-glyph box).
std::vector<std::string> glyphSources(const std::string& text, const std::string& font, const std::string& language);

// How a font file name becomes a path (the game's file lookup); by default the name itself.
void setFontFileResolver(std::function<std::string(const std::string&)> resolver);

// The file fontconfig chooses for a family: the family itself when installed, else its closest
// substitute; "" when fontconfig has no font to offer.
std::string findSystemFont(const std::string& family);

}  // namespace engine
