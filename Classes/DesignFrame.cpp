/*
 * Maps the 1024 x 768 design onto a window of any shape, either by separate factors for x and y or
 * by a DesignFrame with one scale for both. In a DesignFrame, place() turns an anchored design
 * point into a window point, box() builds rectangles on it, and the fitting search tests those
 * rectangles at falling scales. The column layout works in design units alone: it tries each
 * ordered split of the blocks, and largestColumns then weighs the results against the window. A
 * frame holds just the window size it was given, so a resized window needs a new one.
 */
#include "DesignFrame.h"

#include <algorithm>
#include <functional>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace {

// The steps between the largest and the smallest scale that largestFittingScale tries.
constexpr int kScaleSteps = 64;
constexpr float kOverlapTolerance = 0.5f;

// Where an anchor lies in a rectangle of this size with its origin at (0, 0).
engine::Vec2 anchorIn(Anchor anchor, const engine::Size& size) {
    // Relies on the order of Anchor: three per row from the bottom left. Right is 5, so column 2
    // and row 1, which on the design canvas is (1024, 384).
    const int column = int(anchor) % 3, row = int(anchor) / 3;
    return engine::Vec2(size.width * float(column) / 2, size.height * float(row) / 2);
}

}  // namespace

// A portrait window is measured against the canvas turned on its side: 768 x 1024 gives 768 / 768
// = 1 here and 1024 / 1024 = 1 in Yfactor. In a square window both divide by the design width, so
// the two factors are equal.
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

// The row stays and the column flips: BottomRight at x 924 becomes BottomLeft at x 100, still 100
// units from its edge.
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

// The result takes the first box's anchor, so boxes of different anchors would give a box that is
// wrong once the window changes shape. Two 50 x 50 boxes centred at (100, 100) and (200, 100) give
// a centre of (150, 100) and a size of 150 x 50. An empty list gives an empty box.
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

namespace {

// Every way of cutting `count` blocks, in order, into `columns` columns of at least one block:
// the index of each column's first block.
void eachSplit(int count, int columns, std::vector<int>& firsts, const std::function<void()>& visit) {
    // The one vector is shared by all levels of the recursion: visit must read it during the call,
    // since the entries are popped again afterwards.
    if (int(firsts.size()) == columns) {
        visit();
        return;
    }
    const int toStart = columns - int(firsts.size());  // columns still to begin, this one included
    const int from = firsts.empty() ? 0 : firsts.back() + 1;
    // Leaves at least one block for each later column. With 5 blocks in 3 columns the second may
    // begin at 1 to 3, which keeps block 4 for the third.
    const int to = firsts.empty() ? 0 : count - toStart;  // the first column begins with the first block
    for (int first = from; first <= to; ++first) {
        firsts.push_back(first);
        eachSplit(count, columns, firsts, visit);
        firsts.pop_back();
    }
}

// Measures all columns first, because the placing needs the full size to start from the left and
// top edges around a middle of (0, 0). The y axis points up: one column of heights 100 and 50 with
// a gap of 10 is 160 tall, and its centres lie at y 30 and -55.
BlockColumns columnsAt(const std::vector<engine::Size>& blocks, const std::vector<int>& firsts, float gap) {
    BlockColumns laid;
    laid.columns = int(firsts.size());
    std::vector<float> widths, heights;
    for (size_t column = 0; column < firsts.size(); ++column) {
        const int end = column + 1 < firsts.size() ? firsts[column + 1] : int(blocks.size());
        float width = 0, height = 0;
        for (int i = firsts[column]; i < end; ++i) {
            width = std::max(width, blocks[size_t(i)].width);
            height += blocks[size_t(i)].height + (i > firsts[column] ? gap : 0);
        }
        widths.push_back(width);
        heights.push_back(height);
    }
    for (size_t column = 0; column < widths.size(); ++column) {
        laid.size.width += widths[column] + (column > 0 ? gap : 0);
        laid.size.height = std::max(laid.size.height, heights[column]);
    }
    float left = -laid.size.width / 2;
    for (size_t column = 0; column < firsts.size(); ++column) {
        const int end = column + 1 < firsts.size() ? firsts[column + 1] : int(blocks.size());
        // Each column starts at the common top edge, so shorter columns leave their spare room at
        // the bottom.
        float top = laid.size.height / 2;
        for (int i = firsts[column]; i < end; ++i) {
            const engine::Size& block = blocks[size_t(i)];
            laid.centres.push_back(engine::Vec2(left + widths[column] / 2, top - block.height / 2));
            top -= block.height + gap;
        }
        left += widths[column] + gap;
    }
    return laid;
}

}  // namespace

BlockColumns blocksInColumns(const std::vector<engine::Size>& blocks, int columns, float gap) {
    const int count = int(blocks.size());
    // The inner maximum keeps the upper bound from falling below the lower one when there are no
    // blocks, which std::clamp does not allow.
    columns = std::clamp(columns, 1, std::max(1, count));
    BlockColumns best;
    std::vector<int> firsts;
    eachSplit(count, columns, firsts, [&] {
        BlockColumns laid = columnsAt(blocks, firsts, gap);
        // The strict comparison keeps the first of equally tall splits, the one that cuts
        // earliest: three equal blocks in two columns stand as one and two.
        if (best.columns == 0 || laid.size.height < best.size.height) best = std::move(laid);
    });
    return best;
}

// A negative extent means a gap between the boxes in that direction, so both extents must pass the
// tolerance.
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

// A picture without width or height gets scale 1 instead of a division by zero.
float DesignFrame::cover(const engine::Size& picture) const {
    if (picture.width <= 0 || picture.height <= 0) return 1;
    return std::max(_window.width / picture.width, _window.height / picture.height);
}

// Only the offset from the anchor is scaled. In a 1600 x 768 window at scale 1, design point (974,
// 718) held by TopRight lands at (1550, 718), still 50 from both edges.
engine::Vec2 DesignFrame::place(Anchor anchor, const engine::Vec2& design, float scale) const {
    return anchorIn(anchor, _window) + (design - anchorIn(anchor, kDesignSize)) * scale;
}

engine::Rect DesignFrame::box(const DesignBox& box, float scale) const {
    const engine::Vec2 centre = place(box.anchor, box.centre, scale);
    const engine::Size size(box.size.width * scale, box.size.height * scale);
    return engine::Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
}

// Touching the window's edge is allowed, but crossing it has no tolerance, unlike overlaps. The
// taken boxes are compared with the placed ones alone, not with each other or the window.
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
        // Step 0 tries the largest scale itself. From 2 down to 1 the steps are 1/64 and the last
        // one tried is 1.015625; the smallest is returned untested, so callers must accept it even
        // where boxes overlap.
        const float scale = largest - (largest - smallest) * float(step) / kScaleSteps;
        if (fitsAt(boxes, scale, taken)) return scale;
    }
    return smallest;
}

// Comparing long side with long side makes the result the same in both orientations: 2048 x 1536
// and 1536 x 2048 both give 2.
float DesignFrame::growth() const {
    const float longSide = std::max(_window.width, _window.height), shortSide = std::min(_window.width, _window.height);
    return std::max(1.0f, std::min(longSide / kDesignSize.width, shortSide / kDesignSize.height));
}

std::pair<BlockColumns, float> DesignFrame::largestColumns(const std::vector<engine::Size>& blocks, float gap,
                                                           const engine::Size& around) const {
    std::pair<BlockColumns, float> best;
    float bestRoom = 0;
    for (int columns = 1; columns <= int(blocks.size()); ++columns) {
        BlockColumns laid = blocksInColumns(blocks, columns, gap);
        const float room = std::min(_window.width / (laid.size.width + around.width),
                                    _window.height / (laid.size.height + around.height));
        const float scale = std::min(room, growth());
        // Scales within a tenth of a percent count as equal, so rounding does not decide between
        // arrangements. Where growth() caps both at 2, one with room 3 replaces one with room 2.5.
        const bool larger = scale > best.second * 1.001f, asLarge = scale >= best.second * 0.999f;
        if (best.first.columns == 0 || larger || (asLarge && room > bestRoom)) {
            best = {std::move(laid), scale};
            bestRoom = room;
        }
    }
    // Without blocks the loop does not run, and the result has 0 columns and scale 0.
    return best;
}

// With the anchor point at the corner, the position is where design point (0, 0) falls: (288, 0)
// in a 1600 x 768 window, where fit() is 1.
void DesignFrame::fitCanvas(engine::Node* canvas) const {
    canvas->setAnchorPoint(engine::Vec2(0, 0));
    canvas->setScale(fit());
    canvas->setPosition(place(Anchor::Centre, engine::Vec2(0, 0), fit()));
}

// An 800 x 600 window tries 1 down to 0.78125. From the design size upwards both limits equal
// fit(), which is returned without a test.
float DesignFrame::controlScale(const std::vector<DesignBox>& controls) const {
    return largestFittingScale(controls, fit(), std::max(1.0f, fit()));
}
