/*
 * Builds a window-sized container node and a variant that fills its rectangle with one colour. The
 * init methods store size, colour and opacity through the Node setters, which work out the
 * displayed values. When the scene is visited, draw reads those displayed values and queues a
 * single quad.
 */
#include "engine/scene/Layer.h"

#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

Layer* Layer::create() { return createWith(new Layer(), &Layer::init); }

bool Layer::init() {
    // Position means the bottom-left corner, while the centre anchor set next still serves as the
    // pivot for scale and rotation.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    // The lambda picks one overload of initWithColor; a bare member pointer would be ambiguous.
    return createWith(new LayerColor(), [&](LayerColor* layer) { return layer->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createWith(new LayerColor(), [&](LayerColor* layer) { return layer->initWithColor(color, width, height); });
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size size = Director::getInstance()->getWinSize();
    return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Must follow Layer::init, which sets the window size that this replaces.
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    // A fully transparent layer (a touch catcher) costs no fill.
    if (_displayedOpacity == 0) return;
    // Colour is premultiplied by opacity to match ALPHA_PREMULTIPLIED below: red 200 at opacity
    // 128 becomes 200 * 128 / 255 = 100. At 255 the channels stay unchanged and blending is turned
    // off.
    uint8_t a = _displayedOpacity;
    Color4B colour(uint8_t(_displayedColor.r * a / 255), uint8_t(_displayedColor.g * a / 255),
                   uint8_t(_displayedColor.b * a / 255), a);
    Size s = _contentSize;
    // Corners are transformed here, so the queued vertices already include the node's transform.
    auto corner = [&](float x, float y) {
        Vec2 p = transform.transformPoint(Vec2(x, y));
        return V3F_C4B_T2F{p.x, p.y, 0, colour, 0, 0};
    };
    Quad quad{corner(0, s.height), corner(0, 0), corner(s.width, s.height), corner(s.width, 0)};
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_POSITION_COLOR);
    renderer->addQuads(_globalZOrder, nullptr, GLProgramState::getOrCreateWithGLProgram(program),
                       a == 255 ? BlendFunc::DISABLE : BlendFunc::ALPHA_PREMULTIPLIED, &quad, 1);
}

}  // namespace engine
