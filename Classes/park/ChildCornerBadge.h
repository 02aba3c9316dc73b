#pragma once
// The animal of the child whose park is open, in the park's bottom-left corner, below the colour
// bar and away from the toolbar and the picker, in a home of two or more children: a child sees
// whose park it is at every moment. It takes no touch, and it is not in the saved picture.

#include "engine/scene/Sprite.h"

namespace children {
struct Animal;
}

class ChildCornerBadge final : public engine::Sprite {
public:
    static ChildCornerBadge* create(const children::Animal& child);
    // In the window's bottom-left corner at the park's controls' scale.
    void place(float scale);

    const children::Animal& child() const { return *_child; }

    ~ChildCornerBadge() override;

private:
    ChildCornerBadge();
    bool initWith(const children::Animal& child);

    const children::Animal* _child = nullptr;
};
