#pragma once
// A line (or lines) of text drawn from a TTF file or a system font, white, tinted by the node colour.

#include <string>

#include "engine/scene/Sprite.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label final : public Sprite {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(),
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    const std::string& getFont() const { return _font; }
    float getFontSize() const { return _fontSize; }
    void setTextColor(const Color4B& color) { setColor(Color3B(color.r, color.g, color.b)); }

private:
    Label() = default;
    bool initWithFont(const std::string& text, const std::string& font, float fontSize);
    void rebuild();

    std::string _text, _font;
    float _fontSize = 12;
};

}  // namespace engine
