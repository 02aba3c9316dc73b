#include "screens/ChildChoice.h"

#include <algorithm>
#include <cmath>

#include "children/Animals.h"
#include "engine/action/Actions.h"
#include "engine/action/Eases.h"
#include "engine/scene/Sprite.h"

namespace {

// A badge's cell is this many badges wide and high: the room between two badges is at least 0.3
// of a badge, more than a small finger that lands between them needs to miss both.
constexpr float kCellPerBadge = 1.3f;
constexpr float kPressScale = 0.9f;
constexpr float kPressSeconds = 0.3f;
constexpr float kBobSeconds = 1.0f;

struct Grid {
    int rows = 1, columns = 1;
    float side = 0;
};

// The rows and columns for `count` badges in `area` that give the largest badges; of two grids
// with badges of one size, the one of fewer rows.
Grid bestGrid(int count, const engine::Size& area, float largestSide) {
    Grid best;
    for (int rows = 1; rows <= count; ++rows) {
        const int columns = (count + rows - 1) / rows;
        const float side = std::min(
            {area.width / float(columns) / kCellPerBadge, area.height / float(rows) / kCellPerBadge, largestSide});
        if (side > best.side) best = {rows, columns, side};
    }
    return best;
}

}  // namespace

ChildChoice* ChildChoice::create(const std::vector<const children::Animal*>& children) {
    return engine::createWith(new ChildChoice(), &ChildChoice::initWith, children);
}

bool ChildChoice::initWith(const std::vector<const children::Animal*>& children) {
    if (!Node::init()) return false;
    _children = children;
    for (const children::Animal* child : _children) {
        engine::Sprite* badge = engine::Sprite::create(child->picture);
        addChild(badge);
        _badges.push_back(badge);
    }
    return true;
}

void ChildChoice::layOut(const engine::Rect& area, float largestSide, float bob) {
    const int count = int(_badges.size());
    const Grid grid = bestGrid(count, area.size, largestSide);
    _side = grid.side;
    _bob = bob;
    const float cellWidth = area.size.width / float(grid.columns), cellHeight = area.size.height / float(grid.rows);
    for (int i = 0; i < count; ++i) {
        const int row = i / grid.columns, column = i % grid.columns;
        // A last row that is not full stands in the middle.
        const int inRow = std::min(grid.columns, count - row * grid.columns);
        const float rowStart = area.origin.x + (area.size.width - float(inRow) * cellWidth) / 2;
        engine::Sprite* badge = _badges[size_t(i)];
        badge->stopAllActions();
        badge->setPosition(rowStart + (float(column) + 0.5f) * cellWidth,
                           area.getMaxY() - (float(row) + 0.5f) * cellHeight - bob / 2);
        badge->setScale(_side / badge->getContentSize().width);
        this->bob(badge);
    }
}

void ChildChoice::bob(engine::Sprite* badge) {
    const engine::Vec2 up(0, _bob);
    badge->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseOut::create(engine::MoveBy::create(kBobSeconds, up), 0.5f),
                                 engine::EaseOut::create(engine::MoveBy::create(kBobSeconds, -up), 0.5f))));
}

const children::Animal* ChildChoice::childAt(const engine::Vec2& location) const {
    for (size_t i = 0; i < _badges.size(); ++i)
        if (_badges[i]->getBoundingBox().containsPoint(location) && _badges[i]->getNumberOfRunningActions() == 1)
            return _children[i];
    return nullptr;
}

void ChildChoice::press(const children::Animal& child) {
    for (size_t i = 0; i < _children.size(); ++i) {
        if (_children[i] != &child) continue;
        engine::Sprite* badge = _badges[i];
        const float scale = _side / badge->getContentSize().width;
        badge->runAction(engine::Sequence::create(engine::ScaleTo::create(kPressSeconds, kPressScale * scale),
                                                  engine::ScaleTo::create(kPressSeconds, scale)));
    }
}
