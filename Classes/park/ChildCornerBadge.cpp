#include "park/ChildCornerBadge.h"

#include "DesignFrame.h"
#include "children/Animals.h"
#include "engine/render/Texture2D.h"

namespace {

// Design units: the badge's side, and the room between it and the window's edges.
constexpr float kSide = 96;
constexpr float kMargin = 14;

}  // namespace

ChildCornerBadge::ChildCornerBadge() = default;
ChildCornerBadge::~ChildCornerBadge() = default;

ChildCornerBadge* ChildCornerBadge::create(const children::Animal& child) {
    return engine::createWith(new ChildCornerBadge(), &ChildCornerBadge::initWith, child);
}

bool ChildCornerBadge::initWith(const children::Animal& child) {
    if (!initWithFile(child.smallPicture)) return false;
    _child = &child;
    place();
    return true;
}

void ChildCornerBadge::onWindowResized(const engine::Size& windowSize) {
    place();
    Sprite::onWindowResized(windowSize);
}

// The corner keeps its place at the height's scale in a window of any shape.
void ChildCornerBadge::place() {
    const float scale = Yfactor();
    setScale(kSide * scale / getContentSize().width);
    setPosition((kMargin + kSide / 2) * scale, (kMargin + kSide / 2) * scale);
}
