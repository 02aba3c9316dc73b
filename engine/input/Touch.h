#pragma once
// One finger. Locations are in window points with the origin at the bottom left.

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch final : public Ref {
public:
    static Touch* create(int id, const Vec2& location);

    int getId() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previousLocation; }
    Vec2 getStartLocation() const { return _startLocation; }
    Vec2 getDelta() const { return _location - _previousLocation; }
    // A new position: the current one becomes the previous one.
    void moveTo(const Vec2& location);
    // Set once another finger was down at some moment while this one was: the touch belongs to a
    // gesture of several fingers (a pinch), also after the others lifted.
    bool isPartOfMultiTouch() const { return _partOfMultiTouch; }
    void markPartOfMultiTouch() { _partOfMultiTouch = true; }

private:
    Touch(int id, const Vec2& location);
    int _id;
    Vec2 _location, _previousLocation, _startLocation;
    bool _partOfMultiTouch = false;
};

}  // namespace engine
