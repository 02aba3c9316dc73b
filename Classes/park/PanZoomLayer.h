#pragma once
// The transparent layer that holds the park map: one finger drags it, two pinch-zoom it, a fling
// glides on after the finger lifts, and the mouse wheel zooms it around the cursor. Its position
// stays inside the pan bounds so the map never shows an edge, and it keeps still while a popup
// (kParkPopupTag) is open.

#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class EventListenerTouchAllAtOnce;
class EventListenerWheel;
class Touch;
}  // namespace engine

class PanZoomLayer final : public engine::LayerColor {
public:
    static PanZoomLayer* create();
    bool init() override;

    // Stores the bounds (all zero: none) and makes the min scale the one at which they cover
    // the visible size. The layer is not moved.
    void SetPanBoundsRect(const engine::Rect& rect);
    // Limits only; nothing is re-clamped.
    void SetMinScale(float scale) { _minScale = scale; }
    void SetMaxScale(float scale) { _maxScale = scale; }
    float GetMinScale() const { return _minScale; }
    float GetMaxScale() const { return _maxScale; }

    // Clamped to [min, max], then the position re-clamped at the new scale; NaN changes nothing.
    void setScale(float scale) override;
    using engine::Node::setScale;
    // Applies the point and keeps the scaled bounds over the layer's area; a point that is not
    // finite changes nothing. The engine's own set-position (move actions, a Node pointer) is not
    // clamped.
    virtual void setPosition(engine::Vec2 point);
    void setPosition(float x, float y) { setPosition(engine::Vec2(x, y)); }

    // While holding, all touch handling is off.
    void Holding() { _holding = true; }
    void UnHolding() { _holding = false; }
    // Both scale factors back to 1 (the argument is not used), position re-clamped.
    virtual void setScaleForLayer(float scale);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    // Zooms by one step per click (in for positive clicks) within the scale limits, keeping the
    // map point under `location` (window points) where it is unless the bounds push the map.
    // False, and nothing changes, while touches are blocked.
    bool onWheel(const engine::Vec2& location, float clicks);

private:
    PanZoomLayer() = default;
    ~PanZoomLayer() override;

    bool touchesBlocked() const;
    void drag(engine::Touch* touch);
    void pinch(engine::Touch* first, engine::Touch* second);
    void glide(float dt);
    void forgetTouches();
    void registerListeners();

    std::vector<engine::RefPtr<engine::Touch>> _touches;
    float _flingDirectionX = 0, _flingDirectionY = 0;
    engine::Vec2 _lastDragDelta;
    double _flingSpeed = 0;
    engine::Rect _panBounds;
    float _maxScale = 3.0f;
    float _minScale = 1.0f;
    bool _holding = false;
    engine::RefPtr<engine::EventListenerTouchAllAtOnce> _listener;
    engine::RefPtr<engine::EventListenerWheel> _wheelListener;
};
