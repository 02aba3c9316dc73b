/*
 * Keeps one Touch for each finger that is down and passes its changes on to the director's event
 * dispatcher. down() creates the touch, move() shifts it, and up() or cancelAll() takes it out of
 * the map before listeners hear of its end, so they already find isDown() false.
 */
#include "engine/app/TouchInput.h"

#include <cmath>

#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

namespace engine {

namespace {
bool isFinite(const Vec2& location) { return std::isfinite(location.x) && std::isfinite(location.y); }

void dispatch(TouchPhase phase, const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    Director::getInstance()->getEventDispatcher()->dispatchTouchEvent(phase, touches);
}
}  // namespace

TouchInput::TouchInput() = default;
TouchInput::~TouchInput() { cancelAll(); }

void TouchInput::down(int id, const Vec2& location) {
    if (!isFinite(location)) return;
    // An id that is still down ends first, at the new location, so listeners get its Ended before
    // the next Began.
    if (_touches.count(id)) up(id, location);
    RefPtr<Touch> touch = Touch::create(id, location);
    if (!_touches.empty()) {
        touch->markPartOfMultiTouch();
        for (auto& entry : _touches) entry.second->markPartOfMultiTouch();
    }
    _touches[id] = touch;
    dispatch(TouchPhase::Began, {touch.get()});
}

void TouchInput::move(int id, const Vec2& location) { move({{id, location}}); }

void TouchInput::move(const std::vector<std::pair<int, Vec2>>& moves) {
    std::vector<Touch*> moved;
    for (const auto& [id, location] : moves) {
        auto it = _touches.find(id);
        // Unknown and unmoved fingers are left out; if none remain, dispatch() sends no event.
        if (it == _touches.end() || !isFinite(location) || it->second->getLocation() == location) continue;
        it->second->moveTo(location);
        moved.push_back(it->second.get());
    }
    dispatch(TouchPhase::Moved, moved);
}

void TouchInput::up(int id, const Vec2& location) {
    auto it = _touches.find(id);
    if (it == _touches.end()) return;
    // This reference keeps the touch alive through the dispatch once the map has let go of it.
    RefPtr<Touch> touch = it->second;
    _touches.erase(it);
    if (isFinite(location) && touch->getLocation() != location) touch->moveTo(location);
    dispatch(TouchPhase::Ended, {touch.get()});
}

void TouchInput::wheel(const Vec2& location, float clicks) {
    if (clicks == 0) return;  // a sideways turn
    if (!std::isfinite(clicks) || !isFinite(location)) return;
    Director::getInstance()->getEventDispatcher()->dispatchWheelEvent(location, clicks);
}

void TouchInput::cancelAll() {
    std::vector<RefPtr<Touch>> touches;
    for (auto& entry : _touches) touches.push_back(entry.second);
    _touches.clear();
    std::vector<Touch*> raw;
    for (auto& touch : touches) raw.push_back(touch.get());
    // The destructor comes through here too; dispatch() itself does not check for a missing
    // dispatcher.
    if (!raw.empty() && Director::getInstance()->getEventDispatcher()) dispatch(TouchPhase::Cancelled, raw);
}

}  // namespace engine
