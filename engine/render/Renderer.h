#pragma once
// Nodes queue commands while the scene is visited; render() sorts each queue by global z (stable:
// ties keep the visiting order), batches consecutive quads that share texture, program state and
// blend into one draw, and runs custom commands in place. A render texture opens a group: its
// commands form their own queue, drawn into its target.
//
// The window's frame goes through renderFrame(), which also knows what it drew last: a frame that
// would come out the same is not drawn at all, everything under an opaque quad covering the
// window is skipped, and the still part of the frame is served from the still cache.
//
// A view (pushView) holds the commands of a part of the scene that moves and zooms as one
// picture, such as a map: they are queued in the view's own space and the view takes them to the
// window when they are drawn, so that moving the view changes none of them and the still cache
// shows what it holds of them moved or scaled.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/render/StillCache.h"
#include "engine/render/Types.h"

namespace engine {

class GLProgramState;
class Texture2D;

class Renderer final {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Quads with world-space vertices.
    void addQuads(float globalZ, Texture2D* texture, GLProgramState* state, const BlendFunc& blend, const Quad* quads,
                  size_t count);
    // Custom commands with the same non-empty key do the same thing; a frame holding one without
    // a key is always drawn.
    void addCustomCommand(float globalZ, std::function<void()> command, std::string key = {});
    // Group of commands drawn as one unit at its place in the current queue.
    void pushGroup(float globalZ);
    void popGroup();
    // The node whose drawing is queued next (Node::visit sets it); the still cache judges the
    // drawing of each node on its own.
    void setCurrentNode(const void* node) { _currentNode = node; }
    // Commands queued until popView() are in the space that `transform` (from the current view's
    // space) takes to the window. The view's translation is kept to whole window pixels (window
    // points are pixels), so that a view moved by any amount shows each pixel as it was.
    void pushView(const Mat4& transform);
    void popView();
    // The current view's transform to the window; the identity outside any view.
    const Mat4& getViewTransform() const { return _views[currentView()]; }

    // Nodes skip queueing what lies outside the window; inside a render texture's group nothing is
    // culled (the target may see any part of the scene).
    bool isCulling() const { return _groupStack.empty() && _cullRect.size.width > 0; }
    // The window's rectangle in the current view's space.
    const Rect& getCullRect() const { return _viewStack.empty() ? _cullRect : _viewCullRects[_viewStack.back()]; }
    void setCullRect(const Rect& rect) { _cullRect = rect; }

    // Executes every queued command now and empties the queues.
    void render();
    // The window's frame: clears the `pixels`-sized target with `clear` and draws the queue. When
    // the queued frame is the one drawn last (same commands, same target) nothing is drawn, the
    // queue is emptied and the result is false, unless `force` is set.
    bool renderFrame(const Size& pixels, const Color4F& clear, bool force);

    // The projection used for the quads; changed by render textures while they draw.
    void setProjection(const Mat4& projection) { _projection = projection; }
    const Mat4& getProjection() const { return _projection; }

    // Reads one pixel of the target being drawn now (inside a custom command), RGBA bytes.
    static void readPixel(int x, int y, uint8_t rgba[4]);

    // Figures of the last render() (benchmarks and tests).
    unsigned getDrawCalls() const { return _drawCalls; }
    unsigned getDrawnQuads() const { return _drawnQuads; }
    // Draw calls of every render() since the last reset.
    unsigned getDrawCallsTotal() const { return _drawCallsTotal; }
    void resetStatistics();

    // Off: every frame is drawn in full (tests compare both ways of drawing). What the cache holds
    // is kept, and checked again when it is back on.
    void setStillCacheEnabled(bool enabled);
    const StillCache& getStillCache() const { return _stillCache; }
    StillCache& getStillCache() { return _stillCache; }

    // The GL resources live with the context; called once it exists.
    void initGL();
    bool isGLReady() const { return _vbo != 0; }

private:
    struct Command;
    struct Queue;
    void sortQueue(size_t queueIndex);
    void renderQueue(size_t queueIndex, size_t first = 0);
    void runCommand(size_t queueIndex, const Command& command);
    void clearQueues();
    void flushBatch();
    void drawQuadCommand(const Command& command, const Quad* quads, size_t count);

    // The window frame's parts.
    size_t lastCover(size_t prefixEnd, const Size& pixels) const;
    bool recordFrame(const Size& pixels, const Color4F& clear, size_t first);
    void describeStillItems(size_t first, size_t prefixEnd, const Size& pixels);
    void drawPrefix(size_t first, size_t prefixEnd, const Size& pixels);
    void drawCommands(size_t first, size_t end, const StillCache::Plan* plan, char held);
    // Every quad of [first, end) that reaches into the region, in order (the scissor keeps to it);
    // with a plan, only the held ones.
    void drawRegion(size_t first, size_t end, const PixelRect& region, const StillCache::Plan* heldOf);
    void drawStillCache(const Size& pixels, const StillCache::Plan& plan);
    Mat4 viewProjection(size_t view) const { return view ? _projection * _views[view] : _projection; }
    PixelRect quadPixels(const Quad& quad, const Mat4& viewProjection, const Size& pixels) const;
    size_t currentView() const { return _viewStack.empty() ? 0 : _viewStack.back(); }

    std::vector<Queue> _queues;
    std::vector<size_t> _groupStack;
    std::vector<Mat4> _views{Mat4()};  // this frame's; the first is no view
    std::vector<Rect> _viewCullRects{Rect()};
    std::vector<size_t> _viewStack;
    Mat4 _projection;
    Rect _cullRect;
    const void* _currentNode = nullptr;

    // The batch being built.
    std::vector<V3F_C4B_T2F> _vertices;
    uint32_t _batchTextureName = 0;
    GLProgramState* _batchState = nullptr;
    BlendFunc _batchBlend{};
    size_t _batchView = 0;
    bool _batchOpen = false;

    // What the last drawn window frame was made of, and this frame's.
    std::vector<uint8_t> _lastFrameRecord, _frameRecord;
    std::vector<size_t> _recordOffsets;  // per command of the main queue, from `first`: begin, end
    bool _frameDrawnBefore = false;
    StillCache _stillCache;
    bool _stillCacheEnabled = true;
    std::vector<StillCache::Item> _stillItems;
    std::vector<PixelRect> _quadBounds;
    std::vector<Quad> _scratchQuads;

    uint32_t _vbo = 0, _ibo = 0;
    size_t _indexCapacity = 0;
    unsigned _drawCalls = 0, _drawnQuads = 0, _drawCallsTotal = 0;
    bool _rendering = false;
};

}  // namespace engine
