/*
 * Shows a child's animal picture at a fixed size in the window's corner, whatever the size of the
 * picture file.
 */
#include "park/ChildCornerBadge.h"

#include "DesignFrame.h"
#include "children/Animals.h"
#include "engine/render/Texture2D.h"

namespace {

// Design units: the badge's side, and its centre, 14 units from the window's edges.
constexpr float kSide = 96;
const engine::Vec2 kCentre(14 + kSide / 2, 14 + kSide / 2);

}  // namespace

ChildCornerBadge::ChildCornerBadge() = default;
ChildCornerBadge::~ChildCornerBadge() = default;

ChildCornerBadge* ChildCornerBadge::create(const children::Animal& child) {
    return engine::createWith(new ChildCornerBadge(), &ChildCornerBadge::initWith, child);
}

bool ChildCornerBadge::initWith(const children::Animal& child) {
    if (!initWithFile(child.smallPicture)) return false;
    // Only the address is kept, so the animal must outlive the badge.
    _child = &child;
    place(1);
    return true;
}

void ChildCornerBadge::place(float scale) {
    // The picture's width sets one scale for both axes: at scale 1, a picture 192 wide is drawn at
    // 96 / 192 = 0.5.
    setScale(kSide * scale / getContentSize().width);
    setPosition(DesignFrame::ofWindow().place(Anchor::BottomLeft, kCentre, scale));
}
