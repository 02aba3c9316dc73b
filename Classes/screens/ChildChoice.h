#pragma once
// The title's choice of park in a home of two or more children, where the play button stands for
// one child: every child's animal, as large as the space below the title allows and well apart,
// each bobbing as the play button does. A badge takes a tap only while it does nothing but bob, so
// a second tap during its press does nothing.

#include <vector>

#include "engine/scene/Node.h"

namespace children {
struct Animal;
}

namespace engine {
class Sprite;
}

class ChildChoice final : public engine::Node {
public:
    static ChildChoice* create(const std::vector<const children::Animal*>& children);

    // Every badge inside `area` (the parent's coordinates, where this node stands at the origin
    // unscaled): a grid of as many rows as makes the badges largest, at most `largestSide` points
    // a side, a badge's cell at least 1.3 badges wide and high; each then bobs `bob` points up.
    void layOut(const engine::Rect& area, float largestSide, float bob);
    // The child whose badge takes a tap at `location` (the parent's coordinates); nullptr for none.
    const children::Animal* childAt(const engine::Vec2& location) const;
    // The badge's press: 0.9 times its size and back, 0.3 s each.
    void press(const children::Animal& child);

    const std::vector<engine::Sprite*>& badges() const { return _badges; }
    const std::vector<const children::Animal*>& children() const { return _children; }

private:
    ChildChoice() = default;
    bool initWith(const std::vector<const children::Animal*>& children);
    void bob(engine::Sprite* badge);

    std::vector<const children::Animal*> _children;
    std::vector<engine::Sprite*> _badges;
    float _side = 0;  // of a badge, in points
    float _bob = 0;
};
