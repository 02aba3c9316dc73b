#pragma once
// Text to pixels for labels: UTF-8 text, white with anti-aliased alpha, which the render module
// tints and turns into a texture. Fonts are TTF files ("FRAHV.TTF", found through the file
// resolver) or system font families ("Arial", found through fontconfig).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // straight (not premultiplied) RGBA, rows top to bottom
    bool empty() const { return width == 0 || height == 0; }
};

// Renders `text` (lines split at '\n', left aligned) at `size` pixels. `font` is a font file name
// (ending in .ttf/.otf/.ttc in any case) or a system font family. A font that is not found, or
// that cannot be opened, is replaced by fontconfig's best match and then by DejaVu Sans, with one
// log line naming it (once per font name). Empty text, a size below one pixel or no usable font
// at all give an empty bitmap (0 x 0): a label without text takes no room. Fonts are opened once
// per (path, size) and kept.
TextBitmap renderText(const std::string& text, const std::string& font, float size);

// How a font file name becomes a path (the game's file lookup); by default the name itself.
void setFontFileResolver(std::function<std::string(const std::string&)> resolver);

// The file fontconfig chooses for a family: the family itself when installed, else its closest
// substitute; "" when fontconfig has no font to offer.
std::string findSystemFont(const std::string& family);

}  // namespace engine
