/*
 * Draws a rectangle of a texture as a single quad that is rebuilt on each draw. Setting a texture
 * selects the whole picture and sizes the node to it; a smaller rectangle therefore has to be set
 * afterwards. draw() first drops sprites that can't be seen, then tells the texture its scale on
 * screen, and only then builds the trimmed, tinted quad and passes it to the renderer.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

Sprite* Sprite::create() { return createWith(new Sprite(), &Sprite::init); }

Sprite* Sprite::create(const std::string& file) { return createWith(new Sprite(), &Sprite::initWithFile, file); }

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createWith(new Sprite(), &Sprite::initWithTexture, texture);
}

Sprite::~Sprite() = default;

bool Sprite::init() { return initWithTexture(nullptr); }

bool Sprite::initWithFile(const std::string& file) {
    if (!initWithTexture(nullptr)) return false;
    setTexture(file);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTexture(texture);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    setTexture(Director::getInstance()->getTextureCache()->addImage(file));
}

void Sprite::setTexture(Texture2D* texture) {
    _texture = texture;
    if (texture) {
        setTextureRect(Rect(Vec2(), texture->getContentSize()));
    } else {
        // Empties the rectangle but leaves the content size as it was, so a sprite that loses its
        // texture keeps its place in a layout.
        _textureRect = Rect();
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    _textureRect = rect;
    setContentSize(rect.size);
}

void Sprite::setFlippedX(bool flipped) { _flippedX = flipped; }

void Sprite::setFlippedY(bool flipped) { _flippedY = flipped; }

bool Sprite::buildQuad(const Mat4& transform, Quad& quad) const {
    if (!_texture || _textureRect.size.width <= 0 || _textureRect.size.height <= 0) return false;
    float texW = float(_texture->getPixelsWide()), texH = float(_texture->getPixelsHigh());
    // Trim to the picture's opaque bounds: transparent margins would cost fill and show nothing.
    Rect shown = _textureRect;
    const Rect& opaque = _texture->getOpaqueBounds();
    float left = std::max(shown.getMinX(), opaque.getMinX());
    float top = std::max(shown.getMinY(), opaque.getMinY());
    float right = std::min(shown.getMaxX(), opaque.getMaxX());
    float bottom = std::min(shown.getMaxY(), opaque.getMaxY());
    if (right <= left || bottom <= top) return false;

    // Node space: x from the rect's left, y up from the rect's bottom.
    float x0 = left - shown.getMinX(), x1 = right - shown.getMinX();
    // Texture rows count downwards and node space upwards. In a rectangle 100 high, opaque rows 10
    // to 70 become y0 = 30 and y1 = 90.
    float y0 = shown.getMaxY() - bottom, y1 = shown.getMaxY() - top;
    // Trimmed margins must change sides with the picture: in a width of 100, a span of 10 to 40
    // becomes 60 to 90. The swap keeps x0 below x1.
    if (_flippedX) {
        float w = shown.size.width;
        std::swap(x0, x1);
        x0 = w - x0;
        x1 = w - x1;
    }
    if (_flippedY) {
        float h = shown.size.height;
        std::swap(y0, y1);
        y0 = h - y0;
        y1 = h - y1;
    }
    float u0 = left / texW, u1 = right / texW, v0 = top / texH, v1 = bottom / texH;
    // The corners still run from left to right after the mirroring above, so the texture
    // coordinates have to be exchanged to turn the picture itself.
    if (_flippedX) std::swap(u0, u1);
    if (_flippedY) std::swap(v0, v1);

    uint8_t a = _displayedOpacity;
    // The tint is premultiplied by the opacity: red 200 at opacity 128 gives 100. The products are
    // computed as int, so they don't overflow a byte.
    Color4B colour(uint8_t(_displayedColor.r * a / 255), uint8_t(_displayedColor.g * a / 255),
                   uint8_t(_displayedColor.b * a / 255), a);
    // Corners are transformed here, so the quad carries final positions and sprites with different
    // transforms need no matrix of their own.
    auto vertex = [&](float x, float y, float u, float v) {
        Vec2 p = transform.transformPoint(Vec2(x, y));
        return V3F_C4B_T2F{p.x, p.y, 0, colour, u, v};
    };
    quad.tl = vertex(x0, y1, u0, v0);
    quad.bl = vertex(x0, y0, u0, v1);
    quad.tr = vertex(x1, y1, u1, v0);
    quad.br = vertex(x1, y0, u1, v1);
    return true;
}

// Whether the untrimmed picture covers any pixel of the window; decided before the texture is
// touched, so a hidden or parked picture is never loaded.
static bool coversAnything(Renderer* renderer, const Mat4& transform, const Size& size) {
    const Rect bounds = transform.transformBounds(size);
    // A sprite scaled to nothing (a parked thumbnail) covers no pixel.
    if (bounds.size.width <= 0 || bounds.size.height <= 0) return false;
    return !renderer->isCulling() || renderer->getCullRect().intersectsRect(bounds);
}

// Window pixels per pixel of the picture: the longer of the transformed axes.
static float drawnScale(const Mat4& transform) {
    // Measuring the length of each axis makes the result independent of rotation: scales of 2 and
    // 3 give 3 at any angle.
    return std::max(std::hypot(transform.m[0], transform.m[1]), std::hypot(transform.m[4], transform.m[5]));
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    // A sprite with its own program is drawn even at opacity 0, because that shader decides what
    // to do with the vertex alpha.
    if (!_texture || (_displayedOpacity == 0 && !_programState)) return;
    if (!coversAnything(renderer, transform, _contentSize)) return;
    _texture->showAtScale(drawnScale(renderer->getViewTransform() * transform));
    Quad quad;
    if (!buildQuad(transform, quad) || _texture->getName() == 0) return;
    GLProgramState* state = _programState.get();
    if (!state)
        state = GLProgramState::getOrCreateWithGLProgram(
            GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_POSITION_TEXTURE_COLOR));
    BlendFunc blend = _blendFunc;
    // Opaque pixels at full opacity simply replace what lies below, so blending can be left off.
    // With its own program an opaque texture goes unblended at any opacity; a shader that outputs
    // transparency needs _customBlend set.
    if (!_customBlend && _texture->isOpaque() && (_displayedOpacity == 255 || _programState))
        blend = BlendFunc::DISABLE;
    renderer->addQuads(_globalZOrder, _texture.get(), state, blend, &quad, 1);
}

}  // namespace engine
