#include "DesignFrame.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace {

// The steps between the largest and the smallest scale that largestFittingScale tries.
constexpr int kScaleSteps = 64;
constexpr float kOverlapTolerance = 0.5f;

// Where an anchor lies in a rectangle of this size with its origin at (0, 0).
engine::Vec2 anchorIn(Anchor anchor, const engine::Size& size) {
    const int column = int(anchor) % 3, row = int(anchor) / 3;
    return engine::Vec2(size.width * float(column) / 2, size.height * float(row) / 2);
}

}  // namespace

float Xfactor() {
    engine::Size size = engine::Director::getInstance()->getWinSize();
    return size.width / (size.height > size.width ? kDesignSize.height : kDesignSize.width);
}

float Yfactor() {
    engine::Size size = engine::Director::getInstance()->getWinSize();
    return size.height / (size.width > size.height ? kDesignSize.height : kDesignSize.width);
}

float meanFactor() { return (Xfactor() + Yfactor()) / 2; }

engine::Vec2 designPoint(float x, float y) { return engine::Vec2(x * Xfactor(), y * Yfactor()); }

AnchoredPoint mirrored(const AnchoredPoint& point) {
    const int column = int(point.anchor) % 3, row = int(point.anchor) / 3;
    return {Anchor(row * 3 + (2 - column)), engine::Vec2(kDesignSize.width - point.design.x, point.design.y)};
}

std::vector<DesignBox> lineOfBoxes(Anchor anchor, const engine::Vec2& first, const engine::Vec2& step, int count,
                                   const engine::Size& size) {
    std::vector<DesignBox> boxes;
    for (int i = 0; i < count; ++i) boxes.push_back({anchor, first + step * float(i), size});
    return boxes;
}

DesignBox boxAround(const std::vector<DesignBox>& boxes) {
    if (boxes.empty()) return {Anchor::Centre, engine::Vec2(), engine::Size()};
    float left = boxes.front().centre.x, right = left, bottom = boxes.front().centre.y, top = bottom;
    for (const DesignBox& box : boxes) {
        left = std::min(left, box.centre.x - box.size.width / 2);
        right = std::max(right, box.centre.x + box.size.width / 2);
        bottom = std::min(bottom, box.centre.y - box.size.height / 2);
        top = std::max(top, box.centre.y + box.size.height / 2);
    }
    return {boxes.front().anchor, engine::Vec2((left + right) / 2, (bottom + top) / 2),
            engine::Size(right - left, top - bottom)};
}

bool boxesOverlap(const engine::Rect& a, const engine::Rect& b) {
    const float across = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float along = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return across > kOverlapTolerance && along > kOverlapTolerance;
}

DesignFrame::DesignFrame(const engine::Size& window) : _window(window) {}

DesignFrame DesignFrame::ofWindow() { return DesignFrame(engine::Director::getInstance()->getWinSize()); }

float DesignFrame::fit() const {
    return std::min(_window.width / kDesignSize.width, _window.height / kDesignSize.height);
}

float DesignFrame::cover(const engine::Size& picture) const {
    if (picture.width <= 0 || picture.height <= 0) return 1;
    return std::max(_window.width / picture.width, _window.height / picture.height);
}

engine::Vec2 DesignFrame::place(Anchor anchor, const engine::Vec2& design, float scale) const {
    return anchorIn(anchor, _window) + (design - anchorIn(anchor, kDesignSize)) * scale;
}

engine::Rect DesignFrame::box(const DesignBox& box, float scale) const {
    const engine::Vec2 centre = place(box.anchor, box.centre, scale);
    const engine::Size size(box.size.width * scale, box.size.height * scale);
    return engine::Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
}

bool DesignFrame::fitsAt(const std::vector<DesignBox>& boxes, float scale,
                         const std::vector<engine::Rect>& taken) const {
    std::vector<engine::Rect> placed;
    for (const DesignBox& design : boxes) {
        const engine::Rect rect = box(design, scale);
        if (rect.getMinX() < 0 || rect.getMinY() < 0 || rect.getMaxX() > _window.width ||
            rect.getMaxY() > _window.height)
            return false;
        placed.push_back(rect);
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        for (size_t j = i + 1; j < placed.size(); ++j)
            if (boxesOverlap(placed[i], placed[j])) return false;
        for (const engine::Rect& other : taken)
            if (boxesOverlap(placed[i], other)) return false;
    }
    return true;
}

// A scan from the largest scale down rather than a bisection: two boxes held by different anchors
// can overlap at middle scales only, so fitting is not the same on both sides of every scale.
float DesignFrame::largestFittingScale(const std::vector<DesignBox>& boxes, float smallest, float largest,
                                       const std::vector<engine::Rect>& taken) const {
    if (largest <= smallest) return smallest;
    for (int step = 0; step < kScaleSteps; ++step) {
        const float scale = largest - (largest - smallest) * float(step) / kScaleSteps;
        if (fitsAt(boxes, scale, taken)) return scale;
    }
    return smallest;
}

void DesignFrame::fitCanvas(engine::Node* canvas) const {
    canvas->setAnchorPoint(engine::Vec2(0, 0));
    canvas->setScale(fit());
    canvas->setPosition(place(Anchor::Centre, engine::Vec2(0, 0), fit()));
}

float DesignFrame::controlScale(const std::vector<DesignBox>& controls) const {
    return largestFittingScale(controls, fit(), std::max(1.0f, fit()));
}
