#pragma once
// Turns pointer events of the host (mouse, fingers, scripted input) into touches for the event
// dispatcher, and the mouse wheel into wheel events. Locations are window points with the origin
// at the bottom left. A finger that goes down while another is down marks both, and every other
// finger down, as part of a multi-touch gesture. A location or a wheel turn that is no finite
// number (an event gone wrong on its way) is dropped; a finger lifted there ends where it was.

#include <map>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch;

class TouchInput final {
public:
    TouchInput();
    ~TouchInput();
    TouchInput(const TouchInput&) = delete;
    TouchInput& operator=(const TouchInput&) = delete;
    void down(int id, const Vec2& location);
    void move(int id, const Vec2& location);
    // Several fingers moved in one event (a pinch), so a listener sees them together.
    void move(const std::vector<std::pair<int, Vec2>>& moves);
    void up(int id, const Vec2& location);
    // The wheel turned by `clicks` steps (positive away from the user) with the cursor at
    // `location`; the host and scripted sessions both turn it here.
    void wheel(const Vec2& location, float clicks);
    void cancelAll();
    bool isDown(int id) const { return _touches.count(id) != 0; }
    size_t activeCount() const { return _touches.size(); }

private:
    std::map<int, RefPtr<Touch>> _touches;
};

}  // namespace engine
