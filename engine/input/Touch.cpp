/*
 * Starts a touch with all three locations equal, so its delta is zero until moveTo shifts current
 * into previous.
 */
#include "engine/input/Touch.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& location) { return createWith(new Touch(id, location)); }

Touch::Touch(int id, const Vec2& location)
    : _id(id), _location(location), _previousLocation(location), _startLocation(location) {}

void Touch::moveTo(const Vec2& location) {
    _previousLocation = _location;
    _location = location;
}

}  // namespace engine
