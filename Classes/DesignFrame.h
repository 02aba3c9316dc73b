#pragma once
// The game is designed on a 1024 x 768 canvas; the engine has no design resolution, so every
// screen maps the canvas onto the window itself.
//
// The park's map, its scenery and the overlays of the saved picture use the two factors below:
// design point (X, Y) is drawn at (X * Xfactor, Y * Yfactor).
//
// The screens' pictures and controls use a DesignFrame instead, which keeps them whole and inside
// a window of any shape: each control holds on to an anchor of the window (a corner, the middle of
// an edge, the centre) and keeps its designed offset from it, all of a screen's controls at one
// scale. At 1024 x 768 every anchor gives the design point itself at scale 1, so the designed look
// stays as it is there; elsewhere a control keeps at least its 1024 x 768 size in pixels wherever
// the window has room for it, and grows with the window beyond that. Backgrounds cover the window.

#include <utility>
#include <vector>

#include "engine/base/Math.h"

namespace engine {
class Node;
}

inline constexpr engine::Size kDesignSize(1024, 768);

// Window width / (design height if the window is taller than wide, else design width).
float Xfactor();
// Window height / (design height if the window is wider than tall, else design width).
float Yfactor();
float meanFactor();
// The window point of a design point.
engine::Vec2 designPoint(float x, float y);

// The point of the window a control holds on to: the canvas's point of the same name stays on the
// window's as the window changes shape.
enum class Anchor { BottomLeft, Bottom, BottomRight, Left, Centre, Right, TopLeft, Top, TopRight };

// A design point and the anchor it holds on to.
struct AnchoredPoint {
    Anchor anchor;
    engine::Vec2 design;
};

// The point a screen mirrored left for right has in `point`'s place (for a language written from
// right to left): its x mirrored about the canvas's middle, held by the mirrored anchor.
AnchoredPoint mirrored(const AnchoredPoint& point);

// A box as the 1024 x 768 design lays it out (its centre and its size there) and its anchor.
struct DesignBox {
    Anchor anchor;
    engine::Vec2 centre;
    engine::Size size;
};
inline DesignBox boxAt(const AnchoredPoint& centre, const engine::Size& size) {
    return {centre.anchor, centre.design, size};
}

// `count` boxes of one size in a row or a column: the first centred on `first`, each next one
// `step` further on.
std::vector<DesignBox> lineOfBoxes(Anchor anchor, const engine::Vec2& first, const engine::Vec2& step, int count,
                                   const engine::Size& size);
// The smallest box around boxes of one anchor (a panel with the buttons standing over its edge).
DesignBox boxAround(const std::vector<DesignBox>& boxes);

// Blocks of controls (a panel's groups) set out in columns, in their order from the top of the
// first column down and on to the next, each column as wide as its widest block.
struct BlockColumns {
    int columns = 0;
    engine::Size size;                  // design units, gaps included
    std::vector<engine::Vec2> centres;  // each block's, design units from the middle of `size`
};
// The blocks in `columns` columns (1 up to their number), split where the tallest column is
// lowest; `gap` between two blocks of a column and between two columns.
BlockColumns blocksInColumns(const std::vector<engine::Size>& blocks, int columns, float gap);

// Two boxes overlap when they share more than half a pixel in both directions: boxes that only
// touch, or meet in a rounding error, do not.
bool boxesOverlap(const engine::Rect& a, const engine::Rect& b);

class DesignFrame {
public:
    explicit DesignFrame(const engine::Size& window);
    // The director's window now.
    static DesignFrame ofWindow();

    const engine::Size& window() const { return _window; }
    engine::Vec2 centre() const { return engine::Vec2(_window.width / 2, _window.height / 2); }
    // The scale at which the whole canvas fits inside the window: min(W / design width, H / design height).
    float fit() const;
    // The uniform scale at which a picture of `picture`'s size, centred on the window, covers all
    // of it.
    float cover(const engine::Size& picture) const;
    // The window point of design point `design` held by `anchor`, its offset from the anchor scaled
    // by `scale`.
    engine::Vec2 place(Anchor anchor, const engine::Vec2& design, float scale) const;
    engine::Vec2 place(const AnchoredPoint& point, float scale) const {
        return place(point.anchor, point.design, scale);
    }
    // A design box in window points at `scale`.
    engine::Rect box(const DesignBox& box, float scale) const;

    // The largest scale from `largest` down to `smallest` at which every box lies inside the window
    // and none overlaps another or one of `taken` (window boxes already laid out); `smallest` when
    // none is.
    float largestFittingScale(const std::vector<DesignBox>& boxes, float smallest, float largest,
                              const std::vector<engine::Rect>& taken = {}) const;
    // One scale for the touch targets of a screen or a popup: from max(1, fit) down to fit, where
    // the design's own arrangement fits by itself.
    float controlScale(const std::vector<DesignBox>& controls) const;

    // The scale a screen's controls grow to in a window larger than the design: the canvas turned
    // the window's way (1024 x 768 landscape, 768 x 1024 portrait) fitted to the window, at least 1.
    float growth() const;
    // The columns of blocks that stand largest in the window, at that scale: in a portrait window
    // the blocks stack, in a wide one they stand side by side. `around` is what surrounds the
    // columns (a board's edges and heading, design units); with it the arrangement keeps inside
    // the window, at no more than growth(). Of two arrangements at one scale, the one with more room
    // to spare.
    std::pair<BlockColumns, float> largestColumns(const std::vector<engine::Size>& blocks, float gap,
                                                  const engine::Size& around) const;

    // Lays `canvas` over the window so that its children, placed in design points and sized in
    // design units, show the whole canvas at the window's middle at fit(): a page of its own that
    // stays inside the window at every shape.
    void fitCanvas(engine::Node* canvas) const;

private:
    bool fitsAt(const std::vector<DesignBox>& boxes, float scale, const std::vector<engine::Rect>& taken) const;

    engine::Size _window;
};
