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
    // In its corner again, at the window's scale.
    void onWindowResized(const engine::Size& windowSize) override;

    const children::Animal& child() const { return *_child; }

    ~ChildCornerBadge() override;

private:
    ChildCornerBadge();
    bool initWith(const children::Animal& child);
    void place();

    const children::Animal* _child = nullptr;
};
