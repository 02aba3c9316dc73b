#include "engine/scene/Label.h"

#include "engine/render/Texture2D.h"
#include "engine/text/TextRenderer.h"

namespace engine {

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size&,
                            TextHAlignment, TextVAlignment) {
    auto* label = new Label();
    if (!label->initWithFont(text, fontFile, fontSize)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize) {
    return createWithTTF(text, font, fontSize);
}

bool Label::initWithFont(const std::string& text, const std::string& font, float fontSize) {
    if (!Sprite::initWithTexture(nullptr)) return false;
    _text = text;
    _font = font;
    _fontSize = fontSize;
    rebuild();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    rebuild();
}

void Label::rebuild() {
    if (_text.empty()) {
        Sprite::setTexture(static_cast<Texture2D*>(nullptr));
        setContentSize(Size(0, _fontSize));
        return;
    }
    TextBitmap bitmap = renderText(_text, _font, _fontSize);
    if (bitmap.empty()) {
        Sprite::setTexture(static_cast<Texture2D*>(nullptr));
        return;
    }
    Sprite::setTexture(Texture2D::createWithRGBA(bitmap.rgba.data(), bitmap.width, bitmap.height, _text));
}

}  // namespace engine
