#pragma once
// Does a touch land on a drawn pixel of a node, not merely inside its rectangle? The rectangle
// is tested first; for touches inside it the node alone is drawn into a 1 × 1 render target that
// sits under the touch, and that one pixel is read back.

#include <cstdint>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderTexture.h"

namespace engine {
class Renderer;
class Touch;
}  // namespace engine

class HitDetectHelper final {
public:
    // Reads one pixel of the target being drawn when the renderer reaches its command, which is
    // queued after the draws of the node under test.
    class HitDetectHelperNode final : public engine::Node {
    public:
        // Autoreleased; nullptr when the node's initialisation fails.
        static HitDetectHelperNode* create(const engine::Vec2& pixelPoint);
        bool init(const engine::Vec2& pixelPoint);

        // Pixel back to zero, not read.
        void reset();
        // 0 red, 1 green, 2 blue, 3 alpha.
        uint8_t getPixelValue(unsigned index) const;
        void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
        void readPixel();

        virtual bool getPixelRead() const { return _pixelRead; }
        virtual void setPixelRead(bool read) { _pixelRead = read; }
        virtual engine::Vec2 getPixelPoint() const { return _pixelPoint; }
        virtual void setPixelPoint(const engine::Vec2& point) { _pixelPoint = point; }

    private:
        HitDetectHelperNode() = default;
        ~HitDetectHelperNode() override = default;

        uint8_t _pixel[4] = {};
        bool _pixelRead = false;
        engine::Vec2 _pixelPoint;
    };

    // The rectangle, then (without extra size) the pixel; extra width or height > 0 makes the
    // enlarged rectangle the whole answer. The game passes 0, 0.
    static bool hitTest(engine::Node* node, engine::Touch* touch, float extraWidth, float extraHeight);
    // The node's content rectangle in its own space, edges included, enlarged to the right and top.
    static bool hitTestJustBounds(engine::Node* node, engine::Touch* touch, float extraWidth, float extraHeight);
    // Any non-zero channel of the node's own picture (children included) at the touch.
    static bool hitTestJustPixels(engine::Node* node, engine::Touch* touch);

    // Made by the first pixel test and kept for the engine's run.
    static engine::RefPtr<engine::RenderTexture> _sharedRenderTexture;
    static engine::RefPtr<HitDetectHelperNode> _helperNode;

private:
    HitDetectHelper() = delete;
    static void prepareSharedObjects();
};
