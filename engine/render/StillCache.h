#pragma once
// The still part of the window's frame, kept in a texture of the window's size and shown again
// while it stays the same. The renderer describes each command of the frame (whose drawing it is,
// the bytes that say what it draws, the pixels it may touch); the cache tells which commands it
// holds and which window regions must be drawn in full over it, so that the frame comes out pixel
// for pixel as if everything had been drawn:
//  - a node's drawing is held once it has queued the same bytes for kSettleFrames frames;
//  - the frame's first command must be an opaque, unblended quad covering the window (a park's
//    or a screen's background), so that what lies under the cache never matters;
//  - the cache is made by drawing the held commands onto the window and taking its pixels, so
//    that each is the very pixel the window would get;
//  - moving commands are drawn over the cache in their order; where one of them lies under a
//    held command, the region of the overlap is drawn again in full, from the background up.
// Any change of what a held node draws, of their order, of the window's size or of the
// projection is seen by comparing. Where whole nodes changed, settled or went while the others
// kept their bytes and their order, only the window regions those nodes covered or cover now are
// drawn again from the held commands and taken; otherwise the cache is made again.
//
// The background may lie in a view (a map that is dragged and zoomed, see Renderer::pushView);
// the cache then holds the commands of that view, and those drawn outside any view (controls
// over the map) while the view rests; it follows the view without drawing them again:
//  - moved by whole pixels, the cache is copied moved, the strips it uncovers are drawn from the
//    held commands, and the window is taken again: a drag costs a copy and a few strips;
//  - zoomed, the cache is drawn scaled; what it no longer covers is drawn from the held commands,
//    and the window is taken again once that is much, or once the zoom rests;
//  - once the view rests, the cache is drawn afresh from the held commands a band a frame, so
//    that it comes to be pixel for pixel what the window would get, with no frame that waits for
//    all of it.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

// Window pixels, origin bottom left, half-open: [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    bool intersects(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelRect intersection(const PixelRect& o) const;
    PixelRect united(const PixelRect& o) const;
};

class StillCache final {
public:
    // A node's drawing is held once it stayed the same this many frames.
    static constexpr unsigned kSettleFrames = 30;
    // Once a moved view rests, the cache is drawn afresh in this many bands, one a frame.
    static constexpr int kRenewedBands = 4;
    // What is drawn outside the background's view is held once the overview is kept from the map
    // alone, or without one once the view rested this many frames.
    static constexpr unsigned kControlsSettleFrames = 4 * kSettleFrames;

    // One command of the frame's cacheable part, in drawing order.
    struct Item {
        const void* node = nullptr;             // whose drawing it is
        size_t recordBegin = 0, recordEnd = 0;  // what it draws, as bytes of the frame's record
        PixelRect bounds;                       // every pixel it may touch
        size_t firstQuad = 0, quadCount = 0;    // its quads' own bounds in the list of quad bounds
        bool coversTarget = false;              // one opaque, unblended quad over the whole window
        size_t view = 0;                        // the view it is drawn in; 0: none
    };
    // Where the cache's pixels go on the window: window = cache * scale + offset, per axis.
    struct Placement {
        float scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
    };
    struct Plan {
        bool fromCache = false;          // false: draw every command as usual
        bool rebuild = false;            // the held commands must be drawn into the cache first
        std::vector<char> held;          // per item
        std::vector<PixelRect> regions;  // drawn again in full, over the moving commands
        // Without a rebuild: how the cache is shown (copied, moved by whole pixels; or drawn at
        // `shown`), the regions then drawn again from the held commands alone, and what of the
        // window is taken into the cache after them.
        bool shownAsCopy = true;
        int shiftX = 0, shiftY = 0;
        Placement shown;
        std::vector<PixelRect> renewed;
        enum class Take { Nothing, Renewed, Window } take = Take::Nothing;
        // Window strips that a zoomed-out cache no longer covers, shown from the overview placed
        // at `overview` (copied after the cache: they lie outside it).
        std::vector<PixelRect> fromOverview;
        Placement overview;
        // The cache, as it is before this frame draws, is to be kept as the overview.
        bool keepOverview = false;
    };
    struct Target {
        int width = 0, height = 0;
        Mat4 projection;
        Mat4 view;            // the background's view
        uint64_t detail = 0;  // another value once any picture came to hold more pixels
    };

    StillCache() = default;
    ~StillCache();
    StillCache(const StillCache&) = delete;
    StillCache& operator=(const StillCache&) = delete;

    // Judges this frame's commands and says how to draw them. `record` holds the bytes the items
    // point into; `quadBounds` the bounds of every item's quads.
    Plan plan(const std::vector<Item>& items, const std::vector<PixelRect>& quadBounds,
              const std::vector<uint8_t>& record, const Target& target);

    // GL side. The cache is made by drawing the held commands onto the frame and taking its
    // pixels: prepareTarget (false when no target can be made), draw, takeFramebuffer.
    bool prepareTarget();
    // The bound framebuffer's pixels of `rect` into the same pixels of the cache.
    void takeFramebuffer(const PixelRect& rect);
    // Copies the cache onto the bound framebuffer, moved by (shiftX, shiftY) pixels; false when
    // the context cannot copy between framebuffers: the caller then draws the texture.
    bool copyToFramebuffer(int shiftX = 0, int shiftY = 0);
    // ... or scaled to `at`.
    bool copyToFramebuffer(const Placement& at);
    // The texture's first row is the window's top one (taken by copies), else its bottom one.
    bool holdsTopRowFirst() const { return _copied; }
    uint32_t getTextureName() const { return _texture; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // The overview: a copy of the cache taken when it showed the widest view of the map, from
    // which a zoom out fills what the zoomed cache no longer covers. keepOverview copies the cache
    // there; copyOverviewToFramebuffer fills the window's strips from it.
    void keepOverview();
    void copyOverviewToFramebuffer(const Placement& at, const std::vector<PixelRect>& strips);
    // Forgets everything held and frees the target (the frame could not use it).
    void drop();
    // Off: the cache is drawn as a quad even where the context could copy it (as on GL ES 2).
    void setFramebufferCopyAllowed(bool allowed) {
        if (allowed != _copyAllowed) drop();
        _copyAllowed = allowed;
    }

    // Figures, for tests and benchmarks.
    bool wasLastFrameFromCache() const { return _lastFromCache; }
    // The last frame showed the cache moved (copied by whole pixels) or scaled.
    bool wasLastFrameMoved() const { return _lastMoved; }
    bool wasLastFrameScaled() const { return _lastScaled; }
    // ... and filled what the scaled cache left uncovered from the overview.
    bool wasLastFrameFromOverview() const { return _lastFromOverview; }
    bool holds(const void* node) const { return _held.count(node) > 0; }
    // Every pixel the cache showed last was drawn at the view it was shown at (false while it is
    // shown scaled, and while it is drawn afresh after a move).
    bool isSharp() const { return _stale.empty() && !_lastScaled; }
    unsigned getRebuilds() const { return _rebuilds; }
    // Changes of what the cache holds, made again or in regions.
    unsigned getHeldChanges() const { return _heldChanges; }
    size_t getLastRegionCount() const { return _lastRegions; }
    size_t getHeldCount() const { return _held.size(); }

private:
    struct Segment {
        std::vector<uint8_t> previous, current;
        unsigned stableFrames = 0;
        size_t view = 0;
        bool seen = false;
    };
    void trackSegments(const std::vector<Item>& items, const std::vector<uint8_t>& record);
    bool isSettled(const Segment& segment, const Item& background) const;
    // Counts the frames the background's view has kept still.
    void noteViewRest(size_t index, const Mat4& view);
    bool heldStillMatch(const std::vector<Item>& items, const std::vector<uint8_t>& record, const Target& target) const;
    void holdSettled(const std::vector<Item>& items, const std::vector<uint8_t>& record, const Target& target);
    // The regions to draw again for a change of whole held nodes; false when the change is of
    // another kind (or too large) and the cache must be made again.
    bool changeHeldInRegions(const std::vector<Item>& items, const std::vector<uint8_t>& record, const Target& target,
                             std::vector<PixelRect>& regions);
    void noteHeldBounds(const std::vector<Item>& items);
    // How the cache follows a view that moved since it was taken; false when it cannot.
    bool planMotion(const Target& target, Plan& plan);
    std::vector<PixelRect> overlapRegions(const std::vector<Item>& items, const std::vector<PixelRect>& quadBounds,
                                          const std::vector<char>& held) const;
    bool ensureTarget(int width, int height);
    // Cache pixels `from` onto the bound framebuffer's `to` (window rows, origin bottom left).
    void blitToFramebuffer(uint32_t source, const PixelRect& from, const PixelRect& to);
    bool ensureOverviewTarget();
    void dropOverview();
    bool wantsOverview(const Target& target, const Plan& plan, const Item& background) const;
    void noteOverviewKept(const Target& target);
    void checkOverviewContent(const Item& background);
    bool overviewCovers(const Target& target, Placement& at) const;
    // glBlitFramebuffer where the context has it and copies are allowed, else nullptr.
    using Copier = void (*)(int, int, int, int, int, int, int, int, unsigned, unsigned);
    Copier copier() const;

    std::unordered_map<const void*, Segment> _segments;
    std::unordered_set<const void*> _held;
    std::vector<uint8_t> _heldRecord;  // the held commands' bytes, in order, as the cache was drawn
    struct HeldSpan {
        const void* node;
        size_t begin, end;  // in _heldRecord
    };
    std::vector<HeldSpan> _heldSpans;
    std::unordered_map<const void*, PixelRect> _heldBounds;  // where each held node lay in the last frame
    bool _built = false;
    Mat4 _builtProjection;
    int _builtWidth = 0, _builtHeight = 0;
    Mat4 _takenView;  // the background's view when the cache's pixels were last taken
    Mat4 _lastView;   // the background's view in the last frame
    size_t _restingViewIndex = 0;
    Mat4 _restingView;
    unsigned _viewRestFrames = 0;
    PixelRect _stale;  // not drawn afresh since the view last moved; drawn so from the bottom up
    uint64_t _detail = 0;

    uint32_t _texture = 0, _framebuffer = 0;
    int _width = 0, _height = 0;
    bool _copyAllowed = true;
    bool _copied = false;  // the target was made for copies between framebuffers

    uint32_t _overviewTexture = 0, _overviewFramebuffer = 0;
    bool _overviewValid = false;
    Mat4 _overviewView;
    uint64_t _overviewDetail = 0;
    std::unordered_map<const void*, uint64_t> _overviewContent;  // each held node's bytes, hashed

    bool _lastFromCache = false;
    bool _lastMoved = false, _lastScaled = false, _lastFromOverview = false;
    unsigned _rebuilds = 0, _heldChanges = 0;
    size_t _lastRegions = 0;
};

}  // namespace engine
