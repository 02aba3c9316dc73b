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
// projection is seen by comparing, and the cache is made again without the node that changed.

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

    // One command of the frame's cacheable part, in drawing order.
    struct Item {
        const void* node = nullptr;             // whose drawing it is
        size_t recordBegin = 0, recordEnd = 0;  // what it draws, as bytes of the frame's record
        PixelRect bounds;                       // every pixel it may touch
        size_t firstQuad = 0, quadCount = 0;    // its quads' own bounds in the list of quad bounds
        bool coversTarget = false;              // one opaque, unblended quad over the whole window
    };
    struct Plan {
        bool fromCache = false;          // false: draw every command as usual
        bool rebuild = false;            // the held commands must be drawn into the cache first
        std::vector<char> held;          // per item
        std::vector<PixelRect> regions;  // drawn again in full, over the moving commands
    };
    struct Target {
        int width = 0, height = 0;
        Mat4 projection;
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
    void takeFramebuffer();
    // Copies the cache onto the bound framebuffer's pixels [0, width) x [0, height); false when
    // the context cannot copy between framebuffers: the caller then draws the texture, whose
    // rows run bottom-up.
    bool copyToFramebuffer();
    uint32_t getTextureName() const { return _texture; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // Forgets everything held and frees the target (the frame could not use it).
    void drop();
    // Off: the cache is drawn as a quad even where the context could copy it (as on GL ES 2).
    void setFramebufferCopyAllowed(bool allowed) {
        if (allowed != _copyAllowed) drop();
        _copyAllowed = allowed;
    }

    // Figures, for tests and benchmarks.
    bool wasLastFrameFromCache() const { return _lastFromCache; }
    unsigned getRebuilds() const { return _rebuilds; }
    size_t getLastRegionCount() const { return _lastRegions; }
    size_t getHeldCount() const { return _held.size(); }

private:
    struct Segment {
        std::vector<uint8_t> previous, current;
        unsigned stableFrames = 0;
        bool seen = false;
    };
    void trackSegments(const std::vector<Item>& items, const std::vector<uint8_t>& record);
    bool heldStillMatch(const std::vector<Item>& items, const std::vector<uint8_t>& record, const Target& target) const;
    void holdSettled(const std::vector<Item>& items, const std::vector<uint8_t>& record, const Target& target);
    std::vector<PixelRect> overlapRegions(const std::vector<Item>& items, const std::vector<PixelRect>& quadBounds,
                                          const std::vector<char>& held) const;
    bool ensureTarget(int width, int height);
    // glBlitFramebuffer where the context has it and copies are allowed, else nullptr.
    using Copier = void (*)(int, int, int, int, int, int, int, int, unsigned, unsigned);
    Copier copier() const;

    std::unordered_map<const void*, Segment> _segments;
    std::unordered_set<const void*> _held;
    std::vector<uint8_t> _heldRecord;  // the held commands' bytes, in order, as the cache was drawn
    bool _built = false;
    Mat4 _builtProjection;
    int _builtWidth = 0, _builtHeight = 0;

    uint32_t _texture = 0, _framebuffer = 0;
    int _width = 0, _height = 0;
    bool _copyAllowed = true;
    bool _copied = false;  // the target was made for copies between framebuffers

    bool _lastFromCache = false;
    unsigned _rebuilds = 0;
    size_t _lastRegions = 0;
};

}  // namespace engine
