/*
 * Decides whether a touch hits a node by testing its rectangle and then, if needed, drawing the
 * node so that the touched point falls on a single pixel and reading that pixel back.
 * hitTestJustPixels() moves the node for the drawing, queues the node's draws and then the helper
 * node's read, puts the node back and renders at once, so the answer is there when it returns. The
 * render target and the helper node are shared by all tests, which therefore must run one after
 * another, on the thread that owns the GL context.
 */
#include "park/HitDetectHelper.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"

using engine::Vec2;

engine::RefPtr<engine::RenderTexture> HitDetectHelper::_sharedRenderTexture;
engine::RefPtr<HitDetectHelper::HitDetectHelperNode> HitDetectHelper::_helperNode;

namespace {

// The node's transform fields that a pixel test changes while it draws.
struct SavedPlacement {
    // Read in the constructor, so the object has to be made before the first setter touches the
    // node.
    Vec2 position, anchor;
    float rotationSkewX, rotationSkewY, skewX, skewY, scaleX, scaleY;

    explicit SavedPlacement(const engine::Node* node)
        : position(node->getPosition()),
          anchor(node->getAnchorPoint()),
          rotationSkewX(node->getRotationSkewX()),
          rotationSkewY(node->getRotationSkewY()),
          skewX(node->getSkewX()),
          skewY(node->getSkewY()),
          scaleX(node->getScaleX()),
          scaleY(node->getScaleY()) {}

    void restore(engine::Node* node) const {
        node->setAnchorPoint(anchor);
        node->setPosition(position);
        node->setRotationSkewX(rotationSkewX);
        node->setRotationSkewY(rotationSkewY);
        node->setSkewX(skewX);
        node->setSkewY(skewY);
        node->setScaleX(scaleX);
        node->setScaleY(scaleY);
    }
};

// The shared objects hold GL names of the context they were made in. On a device that context
// lasts as long as the process; the test runs start and stop the engine many times in one
// process. So they go when the engine shuts down.
void releaseSharedObjectsWithTheContext() {
    engine::Director::getInstance()->addShutdownTask([] {
        HitDetectHelper::_sharedRenderTexture.reset();
        HitDetectHelper::_helperNode.reset();
    });
}

}  // namespace

bool HitDetectHelper::hitTest(engine::Node* node, engine::Touch* touch, float extraWidth, float extraHeight) {
    // The cheap test comes first: a touch outside the rectangle costs no drawing and no read from
    // the GPU.
    if (!hitTestJustBounds(node, touch, extraWidth, extraHeight)) return false;
    if (extraWidth > 0 || extraHeight > 0) return true;
    return hitTestJustPixels(node, touch);
}

bool HitDetectHelper::hitTestJustBounds(engine::Node* node, engine::Touch* touch, float extraWidth, float extraHeight) {
    // The touch is taken into the node's own space, so rotation and scale are accounted for. The
    // extra size is in that space too: 10 extra on a node shown at twice its size is 20 on the
    // screen.
    Vec2 local = node->convertToNodeSpace(touch->getLocation());
    const engine::Size& size = node->getContentSize();
    return engine::Rect(0, 0, size.width + extraWidth, size.height + extraHeight).containsPoint(local);
}

void HitDetectHelper::prepareSharedObjects() {
    auto* director = engine::Director::getInstance();
    if (!_sharedRenderTexture) {
        _sharedRenderTexture = engine::RenderTexture::create(1, 1);
        // On failure the pointer stays null, the caller reports no hit, and the next pixel test
        // tries again.
        if (!_sharedRenderTexture) return;
        _sharedRenderTexture->setKeepMatrix(true);
        // The whole window on a viewport whose one pixel in the target sees the visible origin.
        engine::Size win = director->getWinSize();
        engine::Size pixels = director->getWinSizeInPixels();
        _sharedRenderTexture->setVirtualViewport(director->getVisibleOrigin(),
                                                 engine::Rect(0, 0, win.width, win.height),
                                                 engine::Rect(0, 0, pixels.width, pixels.height));
        _sharedRenderTexture->setAutoDraw(false);
        // Registered once for each target made. The task empties the pointers, so a later engine
        // run makes new objects and registers again.
        releaseSharedObjectsWithTheContext();
    }
    if (_helperNode) {
        // Clears the last test's pixel, so an old result cannot pass for a new one.
        _helperNode->reset();
    } else {
        _helperNode = HitDetectHelperNode::create(Vec2(0, 0));
    }
}

bool HitDetectHelper::hitTestJustPixels(engine::Node* node, engine::Touch* touch) {
    auto* director = engine::Director::getInstance();
    // Must come before the node is moved below, since the conversion uses the node's present
    // transform.
    Vec2 local = node->convertToNodeSpace(touch->getLocation());
    prepareSharedObjects();
    if (!_sharedRenderTexture) return false;

    // Cleared to zero in all four channels, so a channel that is not zero afterwards was drawn by
    // the node.
    _sharedRenderTexture->beginWithClear(0, 0, 0, 0);
    SavedPlacement saved(node);
    // The node's local point under the touch goes onto the visible origin, the target's pixel.
    node->setAnchorPoint(Vec2(0, 0));
    // With anchor, rotation, skew and scale neutral, a local point lands at position + local. For
    // local (30, 12) and origin (0, 0) the position is (-30, -12), which puts the touched point at
    // (0, 0).
    node->setPosition(director->getVisibleOrigin() - local);
    node->setRotationSkewX(0);
    node->setRotationSkewY(0);
    node->setSkewX(0);
    node->setSkewY(0);
    node->setScaleX(1);
    node->setScaleY(1);
    engine::Renderer* renderer = director->getRenderer();
    // The identity matrix stands in for the parent's transform, so where the ancestors are plays
    // no part in the drawing.
    node->visit(renderer, engine::Mat4::identity(), 0);
    _helperNode->visit(renderer, engine::Mat4::identity(), 0);
    // The changed placement is needed only while visit() queues the draws, so the node is back in
    // place before anything is rendered.
    saved.restore(node);
    _sharedRenderTexture->end();
    // Runs the queued commands now, the pixel read among them; without this the getPixelValue()
    // calls below would fail their assertion.
    renderer->render();

    uint8_t r = _helperNode->getPixelValue(0), g = _helperNode->getPixelValue(1);
    uint8_t b = _helperNode->getPixelValue(2), a = _helperNode->getPixelValue(3);
    return r != 0 || g != 0 || b != 0 || a != 0;
}

HitDetectHelper::HitDetectHelperNode* HitDetectHelper::HitDetectHelperNode::create(const Vec2& pixelPoint) {
    return engine::createWith(new HitDetectHelperNode(), &HitDetectHelperNode::init, pixelPoint);
}

bool HitDetectHelper::HitDetectHelperNode::init(const Vec2& pixelPoint) {
    reset();
    _pixelPoint = pixelPoint;
    return Node::init();
}

void HitDetectHelper::HitDetectHelperNode::reset() {
    for (uint8_t& channel : _pixel) channel = 0;
    _pixelRead = false;
}

uint8_t HitDetectHelper::HitDetectHelperNode::getPixelValue(unsigned index) const {
    ENGINE_ASSERT(_pixelRead, "Pixel not read yet.");
    ENGINE_ASSERT(index < 4, "Out of bounds.");
    // Where the assertion does not stop the program, a bad index gives 0 instead of reading past
    // the array.
    return index < 4 ? _pixel[index] : 0;
}

void HitDetectHelper::HitDetectHelperNode::draw(engine::Renderer* renderer, const engine::Mat4&, uint32_t) {
    // The queued command holds a reference, so the helper node lives until its read has run.
    engine::RefPtr<HitDetectHelperNode> self(this);
    renderer->addCustomCommand(getGlobalZOrder(), [self] { self->readPixel(); });
}

void HitDetectHelper::HitDetectHelperNode::readPixel() {
    _pixelRead = true;
    engine::Renderer::readPixel(int(_pixelPoint.x), int(_pixelPoint.y), _pixel);
}
