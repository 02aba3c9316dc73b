#pragma once
// A textured quad. Without a texture (missing picture) it keeps its place and draws nothing.

#include <string>

#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture2D* texture);
    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithTexture(Texture2D* texture);

    // Shows the whole picture at its own size; position, anchor, scale and program state stay.
    void setTexture(const std::string& file);
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }
    // The part of the texture shown (pixels, origin top left); sets the content size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _textureRect; }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }
    void setBlendFunc(const BlendFunc& blend) {
        _blendFunc = blend;
        _customBlend = true;
    }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    Sprite() = default;
    ~Sprite() override;
    void updateColor() override {}
    // The quad of the visible part, in node space, with its texture coordinates.
    bool buildQuad(const Mat4& transform, Quad& quad) const;

    RefPtr<Texture2D> _texture;
    Rect _textureRect;
    bool _flippedX = false, _flippedY = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _customBlend = false;
};

}  // namespace engine
