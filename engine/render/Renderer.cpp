/*
 * Collects a frame's drawing as commands in queues, then draws them through GL, joining
 * neighbouring quads of the same texture, state, blending and view into one draw call. Between
 * frames, addQuads, addCustomCommand and pushGroup fill the queues; views and groups opened with a
 * push apply to what is added until their pop. Then either render draws everything, or renderFrame
 * first compares the frame's bytes with the last drawn frame's and skips an unchanged one. Quads
 * gather in one open batch that flushBatch sends, so whatever touches GL directly or reads the
 * framebuffer needs a flush before it. Both ways of drawing end by emptying the queues, which also
 * lets go of the references that kept textures and states alive.
 */
#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Source and destination factors as glBlendFunc takes them. The premultiplied kind adds the source
// colour as it stands, so its colour must already be multiplied by its alpha.
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{GL_SRC_ALPHA, GL_ONE};
// Source times one plus destination times zero replaces the pixel. flushBatch turns blending off
// for it, and lastCover and the still cache's items take only this value as hiding what lies
// below.
const BlendFunc BlendFunc::DISABLE{GL_ONE, GL_ZERO};

// One entry of a queue. The kind decides which of the fields below are meaningful; the pointers
// are plain ones, valid because the queue's keepAlive holds their objects.
struct Renderer::Command {
    enum class Kind { Quads, Custom, Group } kind;
    float globalZ;
    size_t order;
    Command(Kind k, float z, size_t o) : kind(k), globalZ(z), order(o) {}
    const void* node = nullptr;  // whose drawing it is
    // An index into _views, which stays valid after popView because views are only removed in
    // clearQueues.
    size_t view = 0;             // the space of its quads
    // Quads
    Texture2D* texture = nullptr;
    GLProgramState* state = nullptr;
    BlendFunc blend{};
    // A range in the queue's quads, kept as an index because that vector moves its storage as it
    // grows.
    size_t firstQuad = 0, quadCount = 0;
    // Custom
    std::function<void()> custom;
    // Stands for what the function draws when frames are compared. An empty key means that nobody
    // can tell, so the frame counts as changed.
    std::string customKey;
    // Group
    size_t group = 0;
};

// Commands and the quads they refer to. Sorting moves only the commands; the quads stay in the
// order they were added, so firstQuad remains right.
struct Renderer::Queue {
    std::vector<Command> commands;
    std::vector<Quad> quads;
    // Textures and states are retained while queued: a node may go before the queue is drawn.
    std::vector<RefPtr<Ref>> keepAlive;
    bool sorted = false;
};

namespace {

// Appends the raw bytes of a value. An array such as a matrix's m is taken by reference, so sizeof
// counts all its elements; a pointer contributes its address, not what it points to.
template <typename T>
void appendBytes(std::vector<uint8_t>& out, const T& value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

// An axis-aligned quad whose rectangle holds the whole `width` x `height` target.
bool coversTarget(const Quad& q, const Mat4& projection, const Size& pixels) {
    // A projection that lets x depend on y or y on x turns or skews the quad, and its corners
    // would no longer describe the rectangle it fills.
    if (projection.m[1] != 0 || projection.m[4] != 0) return false;
    if (q.tl.x != q.bl.x || q.tr.x != q.br.x || q.tl.y != q.tr.y || q.bl.y != q.br.y) return false;
    Vec2 a = projection.transformPoint(Vec2(q.bl.x, q.bl.y)), b = projection.transformPoint(Vec2(q.tr.x, q.tr.y));
    // Clip space runs from -1 to 1. On a target 800 wide, -1 becomes 0 and 1 becomes 800, which
    // covers; a left edge at -0.5 becomes 200, which does not. The min and max accept a quad that
    // is mirrored.
    float x0 = (std::min(a.x, b.x) + 1) * 0.5f * pixels.width, x1 = (std::max(a.x, b.x) + 1) * 0.5f * pixels.width;
    float y0 = (std::min(a.y, b.y) + 1) * 0.5f * pixels.height, y1 = (std::max(a.y, b.y) + 1) * 0.5f * pixels.height;
    return x0 <= 0 && y0 <= 0 && x1 >= pixels.width && y1 >= pixels.height;
}

}  // namespace

// Queue 0 is the frame's own and is always there; groups get the indices from 1.
Renderer::Renderer() : _queues(1) {}

// Deleting the buffers needs the GL context current, so the renderer must go before the context
// does.
Renderer::~Renderer() {
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_ibo) glDeleteBuffers(1, &_ibo);
}

// Needs a current context; a second call changes nothing. Until it has run, _vbo is 0 and the
// drawing methods empty the queues without drawing.
void Renderer::initGL() {
    if (_vbo) return;
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
}

// Reads from the framebuffer bound now, with y counted from the bottom as GL does. `rgba` must
// have room for four bytes. Quads still in the open batch are not in the result.
void Renderer::readPixel(int x, int y, uint8_t rgba[4]) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// Only the running total starts again here; the counts of a single frame are set to 0 by render
// and renderFrame.
void Renderer::resetStatistics() { _drawCallsTotal = 0; }

// Takes effect at the next drawPrefix. The cache itself is left as it is.
void Renderer::setStillCacheEnabled(bool enabled) { _stillCacheEnabled = enabled; }

// Opens a space inside the current one for the commands that follow, and works out which part of
// it the cull rectangle shows.
void Renderer::pushView(const Mat4& transform) {
    Mat4 view = getViewTransform() * transform;
    // Rounded after the product, so the offset is whole in the outermost space even when an outer
    // view scales: 10.4 becomes 10.
    view.m[12] = std::round(view.m[12]);
    view.m[13] = std::round(view.m[13]);
    _views.push_back(view);
    // The cull rectangle is carried back into the new space. With a view moved right by 10, a
    // rectangle from 0 to 800 becomes -10 to 790. All four corners are needed, since under a
    // turned view any of them may be the outermost; the result is the box around them.
    const Mat4 fromWorld = view.inverseAffine();
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Vec2& corner :
         {Vec2(_cullRect.getMinX(), _cullRect.getMinY()), Vec2(_cullRect.getMaxX(), _cullRect.getMinY()),
          Vec2(_cullRect.getMinX(), _cullRect.getMaxY()), Vec2(_cullRect.getMaxX(), _cullRect.getMaxY())}) {
        const Vec2 p = fromWorld.transformPoint(corner);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    _viewCullRects.push_back(Rect(minX, minY, maxX - minX, maxY - minY));
    _viewStack.push_back(_views.size() - 1);
}

// Only the stack shrinks. The view itself stays in _views because queued commands refer to it by
// index; a pop without a push is ignored.
void Renderer::popView() {
    if (!_viewStack.empty()) _viewStack.pop_back();
}

// Copies the quads, so the caller's array may go at once. A null texture is allowed and draws with
// texture name 0; without a state the call does nothing.
void Renderer::addQuads(float globalZ, Texture2D* texture, GLProgramState* state, const BlendFunc& blend,
                        const Quad* quads, size_t count) {
    if (count == 0 || !state) return;
    Queue& queue = _queues[_groupStack.empty() ? 0 : _groupStack.back()];
    Command command{Command::Kind::Quads, globalZ, queue.commands.size()};
    command.node = _currentNode;
    command.view = currentView();
    command.texture = texture;
    command.state = state;
    command.blend = blend;
    // Taken before the insertion below, when the size is still the index of the first new quad.
    command.firstQuad = queue.quads.size();
    command.quadCount = count;
    queue.quads.insert(queue.quads.end(), quads, quads + count);
    if (texture) queue.keepAlive.emplace_back(texture);
    queue.keepAlive.emplace_back(state);
    queue.commands.push_back(std::move(command));
}

// The function runs later, while the queue is drawn, so what it captures must live until then. In
// the frame's own queue such a command also ends the leading run of quads that lastCover and the
// still cache work on.
void Renderer::addCustomCommand(float globalZ, std::function<void()> function, std::string key) {
    Queue& queue = _queues[_groupStack.empty() ? 0 : _groupStack.back()];
    Command command{Command::Kind::Custom, globalZ, queue.commands.size()};
    command.node = _currentNode;
    command.view = currentView();
    command.custom = std::move(function);
    command.customKey = std::move(key);
    queue.commands.push_back(std::move(command));
}

// The group takes one place in its parent at `globalZ`; its commands are sorted among themselves
// and all drawn at that place, whatever their own globalZ.
void Renderer::pushGroup(float globalZ) {
    size_t parent = _groupStack.empty() ? 0 : _groupStack.back();
    // The new queue comes before the reference to the parent is taken: growing _queues may move
    // its elements and would leave an earlier reference dangling.
    _queues.emplace_back();
    size_t index = _queues.size() - 1;
    Queue& queue = _queues[parent];
    Command command{Command::Kind::Group, globalZ, queue.commands.size()};
    command.group = index;
    queue.commands.push_back(std::move(command));
    _groupStack.push_back(index);
}

// The group's queue stays, since the parent's command refers to it by index; only later additions
// go to the parent again.
void Renderer::popGroup() {
    if (!_groupStack.empty()) _groupStack.pop_back();
}

// Draws without comparing and without setting a viewport or clearing; those are the caller's. A
// call from inside a custom command returns at once, as the queues are in use.
void Renderer::render() {
    if (_rendering) return;
    _rendering = true;
    _drawCalls = 0;
    _drawnQuads = 0;
    if (_vbo) renderQueue(0);
    // The last batch is still open after the queue, because a batch is otherwise sent only when
    // something different follows.
    flushBatch();
    clearQueues();
    _rendering = false;
}

// Returns true when the frame was drawn and false when it was left out as unchanged; `force` draws
// it regardless. Say the sorted commands are quads, quads, quads, custom, quads: prefixEnd is 3.
// If command 1 covers the window, first is 1, command 0 is neither recorded nor drawn, drawPrefix
// draws 1 and 2 and renderQueue goes on from 3.
bool Renderer::renderFrame(const Size& pixels, const Color4F& clear, bool force) {
    if (_rendering) return false;
    _rendering = true;
    sortQueue(0);
    const std::vector<Command>& commands = _queues[0].commands;
    size_t prefixEnd = 0;
    while (prefixEnd < commands.size() && commands[prefixEnd].kind == Command::Kind::Quads) ++prefixEnd;
    const size_t cover = lastCover(prefixEnd, pixels);
    const size_t first = cover < prefixEnd ? cover : 0;
    // recordFrame stands first so that the short circuit cannot skip it: a first or forced frame
    // also needs its record, for the still cache and for the next comparison.
    bool changed = recordFrame(pixels, clear, first) || !_frameDrawnBefore;
    if (!changed && !force) {
        clearQueues();
        _rendering = false;
        return false;
    }
    _drawCalls = 0;
    _drawnQuads = 0;
    if (_vbo) {
        glViewport(0, 0, GLsizei(pixels.width), GLsizei(pixels.height));
        // A frame that starts with a quad over the whole window paints every pixel anyway.
        if (cover == prefixEnd) {
            glClearColor(clear.r, clear.g, clear.b, clear.a);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        drawPrefix(first, prefixEnd, pixels);
        renderQueue(0, prefixEnd);
    }
    flushBatch();
    // Only after drawing, because drawPrefix hands _frameRecord to the cache's plan. The swap
    // keeps both buffers' memory for the next frames.
    _lastFrameRecord.swap(_frameRecord);
    _frameDrawnBefore = true;
    clearQueues();
    _rendering = false;
    return true;
}

// Textures and states may be freed here, so the batch, which points to its state without holding
// it, must be flushed first. Queue 0 and the first view remain for the next frame.
void Renderer::clearQueues() {
    _queues.clear();
    _queues.resize(1);
    _groupStack.clear();
    _views.resize(1);
    _viewCullRects.resize(1);
    _viewStack.clear();
}

// Stable, so commands of equal globalZ keep the order they were added in: with 0, 1, 0 the third
// command moves before the second but stays behind the first.
void Renderer::sortQueue(size_t queueIndex) {
    Queue& queue = _queues[queueIndex];
    if (queue.sorted) return;
    std::stable_sort(queue.commands.begin(), queue.commands.end(),
                     [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
    queue.sorted = true;
}

// `first` counts in sorted order; renderFrame passes the end of the prefix that drawPrefix has
// drawn already.
void Renderer::renderQueue(size_t queueIndex, size_t first) {
    sortQueue(queueIndex);
    // Commands are not moved out: a custom command may render a nested frame of its own only
    // through its group, never by adding to this queue while it is drawn.
    for (size_t i = first; i < _queues[queueIndex].commands.size(); ++i)
        runCommand(queueIndex, _queues[queueIndex].commands[i]);
}

void Renderer::runCommand(size_t queueIndex, const Command& command) {
    switch (command.kind) {
    case Command::Kind::Quads:
        drawQuadCommand(command, _queues[queueIndex].quads.data() + command.firstQuad, command.quadCount);
        break;
    case Command::Kind::Custom: {
        // The quads gathered so far belong beneath what the function draws, and it may change GL
        // state they rely on.
        flushBatch();
        // A copy, so the function and its captures live until the call returns.
        auto function = command.custom;
        function();
        break;
    }
    case Command::Kind::Group: {
        flushBatch();
        size_t group = command.group;
        renderQueue(group);
        break;
    }
    }
}

// Everything under the last unblended quad that covers the window is painted over: the frame
// starts there. `prefixEnd` when there is none.
size_t Renderer::lastCover(size_t prefixEnd, const Size& pixels) const {
    const Queue& queue = _queues[0];
    // Backwards, since the topmost cover hides the most. The test comes before the decrement, so
    // an empty prefix ends the loop without wrapping below 0. A single quad must cover the window;
    // several that cover it together are not recognised.
    for (size_t i = prefixEnd; i-- > 0;) {
        const Command& command = queue.commands[i];
        if (command.blend != BlendFunc::DISABLE) continue;
        const Mat4 projection = viewProjection(command.view);
        for (size_t q = 0; q < command.quadCount; ++q)
            if (coversTarget(queue.quads[command.firstQuad + q], projection, pixels)) return i;
    }
    return prefixEnd;
}

// The frame's bytes: its target, then every command from `first` as what it draws. True when
// they differ from the last drawn frame's, or when a command's effect cannot be told from bytes.
bool Renderer::recordFrame(const Size& pixels, const Color4F& clear, size_t first) {
    const Queue& queue = _queues[0];
    _frameRecord.clear();
    // Two offsets for each command, its begin and end in the record; describeStillItems finds them
    // again at twice the command's distance from `first`.
    _recordOffsets.clear();
    appendBytes(_frameRecord, pixels);
    appendBytes(_frameRecord, clear);
    appendBytes(_frameRecord, _projection.m);
    appendBytes(_frameRecord, Texture2D::getDetailGeneration());
    appendBytes(_frameRecord, _views.size());
    for (const Mat4& view : _views) appendBytes(_frameRecord, view.m);
    // Once set, the frame counts as changed, yet recording goes on: the still cache still needs
    // the bytes of the quads.
    bool unknown = false;
    for (size_t i = first; i < queue.commands.size(); ++i) {
        const Command& command = queue.commands[i];
        _recordOffsets.push_back(_frameRecord.size());
        switch (command.kind) {
        case Command::Kind::Quads: {
            appendBytes(_frameRecord, command.view);
            appendBytes(_frameRecord, command.texture);
            appendBytes(_frameRecord, command.texture ? command.texture->getRevision() : 0);
            command.state->appendRecord(_frameRecord);
            appendBytes(_frameRecord, command.blend);
            const auto* quads = reinterpret_cast<const uint8_t*>(queue.quads.data() + command.firstQuad);
            _frameRecord.insert(_frameRecord.end(), quads, quads + command.quadCount * sizeof(Quad));
            break;
        }
        case Command::Kind::Custom:
            if (command.customKey.empty()) unknown = true;
            // The length goes before the text, so that the keys \"ab\" and \"c\" do not give the
            // same bytes as \"a\" and \"bc\".
            appendBytes(_frameRecord, command.customKey.size());
            _frameRecord.insert(_frameRecord.end(), command.customKey.begin(), command.customKey.end());
            break;
        case Command::Kind::Group: unknown = true; break;
        }
        _recordOffsets.push_back(_frameRecord.size());
    }
    return unknown || _frameRecord != _lastFrameRecord;
}

// The target's pixels a quad may touch, with x1 and y1 exclusive. Corners from 10.3 to 20.2 give 9
// to 22. A quad wholly to the left has both x values clamped to 0 and comes back as the empty
// rectangle.
PixelRect Renderer::quadPixels(const Quad& quad, const Mat4& projection, const Size& pixels) const {
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const V3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        Vec2 p = projection.transformPoint(Vec2(v->x, v->y));
        float x = (p.x + 1) * 0.5f * pixels.width, y = (p.y + 1) * 0.5f * pixels.height;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // One pixel more on each side than the corners reach: nothing the rasteriser fills is left out.
    auto clampTo = [](float value, float limit) { return int(std::max(0.0f, std::min(value, limit))); };
    PixelRect rect{clampTo(std::floor(minX) - 1, pixels.width), clampTo(std::floor(minY) - 1, pixels.height),
                   clampTo(std::ceil(maxX) + 1, pixels.width), clampTo(std::ceil(maxY) + 1, pixels.height)};
    return rect.empty() ? PixelRect{} : rect;
}

// Describes commands [first, prefixEnd) for the still cache. recordFrame must have run with the
// same `first`, or the offsets would belong to other commands.
void Renderer::describeStillItems(size_t first, size_t prefixEnd, const Size& pixels) {
    const Queue& queue = _queues[0];
    _stillItems.clear();
    _quadBounds.clear();
    for (size_t i = first; i < prefixEnd; ++i) {
        const Command& command = queue.commands[i];
        StillCache::Item item;
        item.node = command.node;
        item.view = command.view;
        const Mat4 projection = viewProjection(command.view);
        // With first 2, command 3 has its offsets at places 2 and 3.
        item.recordBegin = _recordOffsets[2 * (i - first)];
        item.recordEnd = _recordOffsets[2 * (i - first) + 1];
        // _quadBounds is one flat list for all items, in the order of their quads, so drawRegion
        // can look up each quad's own bounds.
        item.firstQuad = _quadBounds.size();
        item.quadCount = command.quadCount;
        item.bounds = PixelRect{};
        for (size_t q = 0; q < command.quadCount; ++q) {
            PixelRect bounds = quadPixels(queue.quads[command.firstQuad + q], projection, pixels);
            _quadBounds.push_back(bounds);
            if (!bounds.empty()) item.bounds = item.bounds.empty() ? bounds : item.bounds.united(bounds);
        }
        // Only the first item can be the cover, because renderFrame starts the frame at the last
        // one; the cheap tests come first and spare the others the search through their quads.
        item.coversTarget = i == first && command.blend == BlendFunc::DISABLE &&
                            std::any_of(queue.quads.begin() + long(command.firstQuad),
                                        queue.quads.begin() + long(command.firstQuad + command.quadCount),
                                        [&](const Quad& q) { return coversTarget(q, projection, pixels); });
        _stillItems.push_back(item);
    }
}

// The frame's quads up to its first other command: from the still cache where it can serve them.
void Renderer::drawPrefix(size_t first, size_t prefixEnd, const Size& pixels) {
    // A scissor already set belongs to someone else, and the code below sets and disables its own.
    // An empty prefix must leave here too, since front() needs an item.
    if (!_stillCacheEnabled || first == prefixEnd || glIsEnabled(GL_SCISSOR_TEST)) {
        drawCommands(first, prefixEnd, nullptr, 0);
        return;
    }
    describeStillItems(first, prefixEnd, pixels);
    const StillCache::Item& cover = _stillItems.front();
    StillCache::Target target{int(pixels.width), int(pixels.height), _projection, _views[cover.view],
                              Texture2D::getDetailGeneration()};
    StillCache::Plan plan = _stillCache.plan(_stillItems, _quadBounds, _frameRecord, target);
    if (!plan.fromCache) {
        drawCommands(first, prefixEnd, nullptr, 0);
        return;
    }
    // The cache is what the window shows after the held commands alone: drawn there and taken,
    // every one of its pixels is the very pixel the window would get.
    if (plan.rebuild && _stillCache.prepareTarget()) {
        drawCommands(first, prefixEnd, &plan, 1);
        // Quads still in the batch would be absent from the framebuffer and so from the cache
        // taken next.
        flushBatch();
        _stillCache.takeFramebuffer(PixelRect{0, 0, target.width, target.height});
    } else if (plan.rebuild) {
        drawCommands(first, prefixEnd, nullptr, 0);
        return;
    } else {
        if (plan.keepOverview) _stillCache.keepOverview();
        drawStillCache(pixels, plan);
        _stillCache.copyOverviewToFramebuffer(plan.overview, plan.fromOverview);
        // What the cache does not show as it is (uncovered by a move, or not drawn afresh since
        // one) is drawn again from the held commands, and taken where the plan says.
        for (const PixelRect& region : plan.renewed) {
            glEnable(GL_SCISSOR_TEST);
            // drawRegion draws whole quads that merely touch the region. Without the scissor,
            // blended ones would be blended a second time outside it. The flush must come while
            // the scissor is on.
            glScissor(region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0);
            drawRegion(first, prefixEnd, region, &plan);
            flushBatch();
            glDisable(GL_SCISSOR_TEST);
        }
        if (plan.take == StillCache::Plan::Take::Window)
            _stillCache.takeFramebuffer(PixelRect{0, 0, target.width, target.height});
        else if (plan.take == StillCache::Plan::Take::Renewed)
            for (const PixelRect& region : plan.renewed) _stillCache.takeFramebuffer(region);
    }
    // The commands the cache does not hold come only now, after every take, so that they never get
    // into the cache.
    drawCommands(first, prefixEnd, &plan, 0);
    flushBatch();
    // Drawing the held commands before the others changes the order where the two overlap. In
    // these regions all commands are drawn again in their true order, which is why no plan is
    // passed.
    for (const PixelRect& region : plan.regions) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0);
        drawRegion(first, prefixEnd, region, nullptr);
        flushBatch();
        glDisable(GL_SCISSOR_TEST);
    }
}

// Commands [first, end); with a plan, only those the cache holds (held 1) or not (held 0).
void Renderer::drawCommands(size_t first, size_t end, const StillCache::Plan* plan, char held) {
    const Queue& queue = _queues[0];
    for (size_t i = first; i < end; ++i) {
        if (plan && plan->held[i - first] != held) continue;
        const Command& command = queue.commands[i];
        drawQuadCommand(command, queue.quads.data() + command.firstQuad, command.quadCount);
    }
}

// Draws of each command just the quads that touch the region. Relies on _stillItems and
// _quadBounds from describeStillItems for the same `first`; with `heldOf`, commands the cache does
// not hold are left out.
void Renderer::drawRegion(size_t first, size_t end, const PixelRect& region, const StillCache::Plan* heldOf) {
    const Queue& queue = _queues[0];
    for (size_t i = first; i < end; ++i) {
        const StillCache::Item& item = _stillItems[i - first];
        if (!item.bounds.intersects(region) || (heldOf && !heldOf->held[i - first])) continue;
        const Command& command = queue.commands[i];
        // One buffer serves all commands, because drawQuadCommand copies the quads into the batch
        // before it returns.
        _scratchQuads.clear();
        for (size_t q = 0; q < command.quadCount; ++q)
            if (_quadBounds[item.firstQuad + q].intersects(region))
                _scratchQuads.push_back(queue.quads[command.firstQuad + q]);
        if (!_scratchQuads.empty()) drawQuadCommand(command, _scratchQuads.data(), _scratchQuads.size());
    }
}

// The cache's pixels onto the window's: copied where the context can (moved by whole pixels, or
// scaled), else drawn as a quad. Scaled, each pixel takes its nearest texel: a scaled cache is
// shown while the fingers move (Mesa fills a window of nearest texels three times as fast as a
// filtered one), and it is drawn afresh, sharp, once the zoom rests.
void Renderer::drawStillCache(const Size& pixels, const StillCache::Plan& plan) {
    flushBatch();
    if (plan.shownAsCopy ? _stillCache.copyToFramebuffer(plan.shiftX, plan.shiftY)
                         : _stillCache.copyToFramebuffer(plan.shown))
        return;
    const Color4B white(255, 255, 255, 255);
    const StillCache::Placement& at = plan.shown;
    const float w = float(_stillCache.getWidth()), h = float(_stillCache.getHeight());
    // The cache's edges in window pixels: 800 wide at scale 1.5 and offset -200, it reaches from
    // -200 to 1000.
    const float x0 = at.offsetX, x1 = at.offsetX + at.scaleX * w;
    const float y0 = at.offsetY, y1 = at.offsetY + at.scaleY * h;
    // Taken by copies, the cache holds the window's rows top row first.
    const float vBottom = _stillCache.holdsTopRowFirst() ? 1 : 0, vTop = 1 - vBottom;
    Quad quad{{x0, y1, 0, white, 0, vTop},
              {x0, y0, 0, white, 0, vBottom},
              {x1, y1, 0, white, 1, vTop},
              {x1, y0, 0, white, 1, vBottom}};
    Mat4 frameProjection = _projection;
    // The quad is given in window pixels. The projection is read when the batch is flushed, so the
    // frame's own may return only after the flush below.
    _projection = Mat4::orthographic(0, pixels.width, 0, pixels.height, -1024, 1024);
    // The batch is opened by hand, since the cache has a texture name but no Texture2D or command;
    // the flush at the top made sure none was open.
    _batchOpen = true;
    _batchTextureName = _stillCache.getTextureName();
    _batchState = GLProgramState::getOrCreateWithGLProgram(
        GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_POSITION_TEXTURE_COLOR));
    _batchBlend = BlendFunc::DISABLE;
    _batchView = 0;
    for (const V3F_C4B_T2F& v : {quad.tl, quad.bl, quad.tr, quad.br}) _vertices.push_back(v);
    flushBatch();
    _projection = frameProjection;
}

// Adds the quads to the open batch if they can share its draw call, else sends that batch and
// opens a new one. The view counts too, as one draw call has one projection.
void Renderer::drawQuadCommand(const Command& command, const Quad* quads, size_t count) {
    uint32_t textureName = command.texture ? command.texture->getName() : 0;
    // Only an open batch's state is looked at: the state of one drawn in an earlier frame may have
    // gone with its node since (a scene change frees every state of the scene it ends).
    bool sameState =
        _batchOpen && (command.state == _batchState ||
                       (command.state->getBatchKey() && command.state->getBatchKey() == _batchState->getBatchKey() &&
                        command.state->getGLProgram() == _batchState->getGLProgram()));
    if (!_batchOpen || textureName != _batchTextureName || !sameState || command.blend != _batchBlend ||
        command.view != _batchView) {
        flushBatch();
        _batchOpen = true;
        _batchTextureName = textureName;
        _batchState = command.state;
        _batchBlend = command.blend;
        _batchView = command.view;
    }
    for (size_t q = 0; q < count; ++q) {
        const Quad& quad = quads[q];
        // This corner order is the one the indices in flushBatch expect.
        _vertices.push_back(quad.tl);
        _vertices.push_back(quad.bl);
        _vertices.push_back(quad.tr);
        _vertices.push_back(quad.br);
    }
}

// Sends the open batch, if there is one, and closes it. The state pointer is cleared before
// anything else, so none outlives the batch.
void Renderer::flushBatch() {
    if (!_batchOpen) return;
    _batchOpen = false;
    GLProgramState* state = _batchState;
    _batchState = nullptr;
    size_t quadCount = _vertices.size() / 4;
    if (quadCount == 0 || !_vbo) {
        _vertices.clear();
        return;
    }
    if (quadCount > _indexCapacity) {
        // At least 1024 quads, so that small growth does not rebuild the indices each time: 10
        // quads give 1024, 1500 give 1500, 20000 give 16384.
        size_t capacity = std::max<size_t>(quadCount, 1024);
        std::vector<uint16_t> indices;
        // 16-bit indices reach 16384 quads; larger batches are split below.
        capacity = std::min<size_t>(capacity, 16384);
        indices.reserve(capacity * 6);
        for (size_t i = 0; i < capacity; ++i) {
            // Quad 2 starts at vertex 8 and gets 8, 9, 10 and 11, 10, 9: two triangles sharing the
            // diagonal, with the same winding. The last quad, 16383, ends at index 65535, the
            // largest 16 bits can hold.
            uint16_t base = static_cast<uint16_t>(i * 4);
            uint16_t six[6] = {base,
                               uint16_t(base + 1),
                               uint16_t(base + 2),
                               uint16_t(base + 3),
                               uint16_t(base + 2),
                               uint16_t(base + 1)};
            indices.insert(indices.end(), six, six + 6);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                     GL_STATIC_DRAW);
        _indexCapacity = capacity;
    }

    GLProgram* program = state->getGLProgram();
    glUseProgram(program->getProgram());
    int projection = program->getUniformLocation("u_PMatrix");
    // The location is negative when the program has no such uniform, which is then skipped.
    if (projection >= 0) glUniformMatrix4fv(projection, 1, GL_FALSE, viewProjection(_batchView).m);
    int sampler = program->getUniformLocation("u_texture");
    if (sampler >= 0) glUniform1i(sampler, 0);
    // After glUseProgram, since uniforms go to the program in use, and before the texture is
    // bound, so a callback that binds another one cannot displace the batch's.
    state->applyUniforms();

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _batchTextureName);
    if (_batchBlend == BlendFunc::DISABLE) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(_batchBlend.src, _batchBlend.dst);
    }

    // Bound anew for every batch, as a custom command may have bound other buffers; the attribute
    // pointers below refer to the buffer bound here.
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vertices.size() * sizeof(V3F_C4B_T2F)), _vertices.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    const GLsizei stride = sizeof(V3F_C4B_T2F);
    // 20000 quads go out as 16384 and 3616. The indices start at 0 for each part, so the attribute
    // pointers move ahead instead, by four vertices for each quad already drawn.
    for (size_t start = 0; start < quadCount; start += _indexCapacity) {
        size_t count = std::min(_indexCapacity, quadCount - start);
        const char* base = reinterpret_cast<const char*>(start * 4 * sizeof(V3F_C4B_T2F));
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, base + offsetof(V3F_C4B_T2F, x));
        // Normalised, so a colour byte of 255 reaches the shader as 1.0.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(V3F_C4B_T2F, color));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(V3F_C4B_T2F, u));
        glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, nullptr);
        ++_drawCalls;
        ++_drawCallsTotal;
    }
    _drawnQuads += unsigned(quadCount);
    _vertices.clear();
}

}  // namespace engine
