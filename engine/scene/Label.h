#pragma once
// A line (or lines) of text drawn from a TTF file, a system font or a bitmap font (AngelCode
// BMFont text .fnt with its page pictures), tinted by the node colour. A TTF or system-font label
// may have a box: its text wraps and, where it must, shrinks to stay inside it, and the label is
// the box's size with the text aligned in it. Such labels draw in the current language: its
// fonts for the characters the label's font lacks, its direction, and again when it changes.

#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Sprite.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct BitmapFont;

class Label final : public Sprite {
public:
    // `dimensions` is the box, in the label's own units (pixels of fontSize); zero: no box.
    // LEFT means the start of a line: the right in a right-to-left text.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize);
    // Glyphs of the .fnt's pages laid out from the top left, one line of the font's line height
    // per '\n'; a maxLineWidth > 0 wraps at spaces (or mid-word when a word is wider); imageOffset
    // shifts where every glyph is read in its page. A missing or damaged font logs one line naming
    // the file and gives an empty label (no texture, zero size), never nullptr.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment alignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2());

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // The TTF or system font name, or the .fnt file as given.
    const std::string& getFont() const { return _font; }
    float getFontSize() const { return _fontSize; }
    void setTextColor(const Color4B& color) { setColor(Color3B(color.r, color.g, color.b)); }
    void setDimensions(const Size& box);
    const Size& getDimensions() const { return _box; }
    void setHorizontalAlignment(TextHAlignment alignment);
    // False when the text is larger than its box even at the smallest size it may shrink to.
    bool fitsBox() const { return _fits; }
    // The size the text is drawn at: the font size, or less where the box made it shrink.
    float drawnFontSize() const { return _drawnSize; }

    // Draws the text as `code`'s (its fonts, its direction) whatever the current language is: a
    // language's own name in the list of languages.
    void setTextLanguage(const std::string& code);

    void onLanguageChanged() override;

private:
    Label() = default;
    bool initWithFont(const std::string& text, const std::string& font, float fontSize, const Size& box,
                      TextHAlignment alignment);
    bool initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment, int maxLineWidth,
                        const Vec2& imageOffset);
    void rebuild();
    void rebuildBitmapText();

    std::string _text, _font;
    float _fontSize = 12;
    bool _usesBitmapFont = false;
    std::shared_ptr<const BitmapFont> _bitmapFont;  // null when the .fnt was missing or damaged
    TextHAlignment _alignment = TextHAlignment::LEFT;
    int _maxLineWidth = 0;
    Size _box;
    bool _fits = true;
    float _drawnSize = 0;
    std::optional<std::string> _textLanguage;
    Vec2 _imageOffset;
};

}  // namespace engine
