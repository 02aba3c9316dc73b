#include "engine/render/StillCache.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
// After gl3.h: the extension header needs its types.
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Regions redrawn in full over more than this share of the window cost more than drawing the
// frame as usual.
constexpr double kMostRegionShare = 0.5;
// A zoomed cache is taken again once what it no longer covers exceeds this share of the window
// (each taking blurs it a little more, each frame without one draws the uncovered part again).
constexpr double kRetakeShare = 0.25;

// Window pixels of the points that a clip-space transform takes there, per axis; false for a
// transform that turns or skews.
bool pixelPlacement(const Mat4& clip, int width, int height, StillCache::Placement& out) {
    if (clip.m[1] != 0 || clip.m[4] != 0 || clip.m[0] == 0 || clip.m[5] == 0) return false;
    out.scaleX = clip.m[0] * float(width) / 2;
    out.scaleY = clip.m[5] * float(height) / 2;
    out.offsetX = (clip.m[12] + 1) * float(width) / 2;
    out.offsetY = (clip.m[13] + 1) * float(height) / 2;
    return true;
}

// The window minus `inner` (within it), as up to four rectangles.
std::vector<PixelRect> around(const PixelRect& window, PixelRect inner) {
    inner = inner.intersection(window);
    if (inner.empty()) return {window};
    std::vector<PixelRect> parts{{window.x0, window.y0, window.x1, inner.y0},
                                 {window.x0, inner.y1, window.x1, window.y1},
                                 {window.x0, inner.y0, inner.x0, inner.y1},
                                 {inner.x1, inner.y0, window.x1, inner.y1}};
    parts.erase(std::remove_if(parts.begin(), parts.end(), [](const PixelRect& r) { return r.empty(); }), parts.end());
    return parts;
}

long long areaOf(const std::vector<PixelRect>& rects) {
    long long area = 0;
    for (const PixelRect& rect : rects) area += rect.area();
    return area;
}

bool nearWhole(float value) { return std::fabs(value - std::round(value)) < 1e-3f; }

// glBlitFramebuffer where the context is GL ES 3 or later; nullptr on a GL ES 2 context.
PFNGLBLITFRAMEBUFFERPROC framebufferBlit() {
    static PFNGLBLITFRAMEBUFFERPROC blit = [] {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* prefix = "OpenGL ES ";
        if (!version || std::strncmp(version, prefix, std::strlen(prefix)) != 0) return PFNGLBLITFRAMEBUFFERPROC{};
        if (std::atoi(version + std::strlen(prefix)) < 3) return PFNGLBLITFRAMEBUFFERPROC{};
        return reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(eglGetProcAddress("glBlitFramebuffer"));
    }();
    return blit;
}

// A texture of the window's own pixel layout, where the context has one: copies between the
// window and the cache are then plain copies of memory.
bool bgraTexturesAvailable() {
    static bool available = [] {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        return extensions && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888") != nullptr;
    }();
    return available;
}

bool sameProjection(const Mat4& a, const Mat4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

// Regions are drawn one by one, each a few draws; two close ones are cheaper drawn as the one
// rectangle around them while it adds no more than this many pixels.
constexpr long long kMergeSlackPixels = 64 * 64;

bool worthMerging(const PixelRect& a, const PixelRect& b) {
    return a.intersects(b) || a.united(b).area() <= a.area() + b.area() + kMergeSlackPixels;
}

void addMerged(std::vector<PixelRect>& regions, PixelRect rect) {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < regions.size(); ++i) {
            if (!worthMerging(regions[i], rect)) continue;
            rect = rect.united(regions[i]);
            regions[i] = regions.back();
            regions.pop_back();
            merged = true;
            break;
        }
    }
    regions.push_back(rect);
}

}  // namespace

PixelRect PixelRect::intersection(const PixelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

PixelRect PixelRect::united(const PixelRect& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

StillCache::~StillCache() { drop(); }

namespace {

uint64_t bytesHash(const uint8_t* bytes, size_t length) {
    uint64_t hash = 1469598103934665603ULL;
    for (size_t i = 0; i < length; ++i) hash = (hash ^ bytes[i]) * 1099511628211ULL;
    return hash;
}

}  // namespace

// Kept when the cache shows, sharp and unmoved, the widest view yet of the map alone (no control
// held over it), or the first since what the overview showed changed.
bool StillCache::wantsOverview(const Target& target, const Plan& plan, const Item& background) const {
    if (!_copied || !_built || plan.rebuild || plan.take != Plan::Take::Nothing || !plan.renewed.empty() ||
        !_stale.empty() || _lastScaled || _lastMoved)
        return false;
    for (const void* node : _held) {
        auto segment = _segments.find(node);
        if (segment == _segments.end() || segment->second.view != background.view) return false;
    }
    if (!_overviewValid) return true;
    Placement now, kept;
    if (!pixelPlacement(target.projection * target.view, target.width, target.height, now) ||
        !pixelPlacement(target.projection * _overviewView, target.width, target.height, kept))
        return false;
    // A picture that came to hold more pixels is kept in more detail, but only at a view as wide.
    const float widthNow = std::fabs(now.scaleX), widthKept = std::fabs(kept.scaleX);
    if (widthNow < widthKept * (1 - 1e-4f)) return true;
    return target.detail != _overviewDetail && widthNow <= widthKept * (1 + 1e-4f);
}

void StillCache::noteOverviewKept(const Target& target) {
    _overviewView = target.view;
    _overviewDetail = target.detail;
    _overviewValid = true;
    _overviewContent.clear();
    for (const HeldSpan& span : _heldSpans)
        _overviewContent[span.node] = bytesHash(_heldRecord.data() + span.begin, span.end - span.begin);
}

// The overview shows what the map's held nodes drew when it was kept; a node held now that drew
// otherwise then (or was not held) makes it wrong. Nodes it holds that are not held now (culled
// off the window) do not.
void StillCache::checkOverviewContent(const Item& background) {
    if (!_overviewValid) return;
    for (const HeldSpan& span : _heldSpans) {
        auto segment = _segments.find(span.node);
        if (segment == _segments.end() || segment->second.view != background.view) continue;
        auto kept = _overviewContent.find(span.node);
        if (kept == _overviewContent.end() ||
            kept->second != bytesHash(_heldRecord.data() + span.begin, span.end - span.begin)) {
            _overviewValid = false;
            return;
        }
    }
}

// Where the overview, placed at the view now, covers the whole window.
bool StillCache::overviewCovers(const Target& target, Placement& at) const {
    if (!_overviewValid || !_overviewFramebuffer) return false;
    Placement now, kept;
    if (!pixelPlacement(target.projection * target.view, target.width, target.height, now) ||
        !pixelPlacement(target.projection * _overviewView, target.width, target.height, kept))
        return false;
    at.scaleX = now.scaleX / kept.scaleX;
    at.scaleY = now.scaleY / kept.scaleY;
    at.offsetX = now.offsetX - at.scaleX * kept.offsetX;
    at.offsetY = now.offsetY - at.scaleY * kept.offsetY;
    const float x0 = at.offsetX, x1 = at.offsetX + at.scaleX * float(target.width);
    const float y0 = at.offsetY, y1 = at.offsetY + at.scaleY * float(target.height);
    constexpr float slack = 0.5f;
    return std::min(x0, x1) <= slack && std::min(y0, y1) <= slack && std::max(x0, x1) >= float(target.width) - slack &&
           std::max(y0, y1) >= float(target.height) - slack;
}

StillCache::Plan StillCache::plan(const std::vector<Item>& items, const std::vector<PixelRect>& quadBounds,
                                  const std::vector<uint8_t>& record, const Target& target) {
    Plan plan;
    trackSegments(items, record);
    _lastFromCache = _lastMoved = _lastScaled = _lastFromOverview = false;
    _lastRegions = 0;
    if (items.empty() || !items.front().coversTarget) {
        drop();
        return plan;
    }
    const Item& background = items.front();
    noteViewRest(background.view, target.view);
    // While the background itself changes everything is drawn.
    if (!isSettled(_segments[background.node], background)) return plan;

    bool settledChanged = false;
    for (const auto& [node, segment] : _segments)
        if (isSettled(segment, background) != (_held.count(node) > 0)) settledChanged = true;
    std::vector<PixelRect> changed;
    if (settledChanged || !heldStillMatch(items, record, target)) {
        ++_heldChanges;
        if (!changeHeldInRegions(items, record, target, changed)) {
            holdSettled(items, record, target);
            plan.rebuild = true;
        }
    }
    plan.held.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) plan.held[i] = _held.count(items[i].node) ? 1 : 0;
    plan.regions = overlapRegions(items, quadBounds, plan.held);
    const double window = double(target.width) * double(target.height);
    if (double(areaOf(plan.regions)) > kMostRegionShare * window) {
        plan.rebuild = false;
        plan.regions.clear();
        return plan;
    }
    // A cache that cannot follow the view, or only by drawing most of the window again, is made
    // again where the view is now.
    if (!plan.rebuild && !planMotion(target, plan)) plan.rebuild = true;
    if (!plan.rebuild && !changed.empty()) {
        // Beside the strips a move uncovers, not merged into them: the strips around a moved or
        // zoomed cache form a frame whose bounding rectangle is the whole window. Where a region
        // lies over a strip its pixels are drawn twice, the same both times.
        plan.renewed.insert(plan.renewed.end(), changed.begin(), changed.end());
        if (double(areaOf(plan.renewed)) > kMostRegionShare * window) {
            plan.rebuild = true;
        } else {
            if (plan.take == Plan::Take::Nothing && !plan.shownAsCopy) {
                // Taken as the zoom shows it now, to be drawn afresh once it rests.
                _takenView = target.view;
                _stale = PixelRect{0, 0, target.width, target.height};
            }
            plan.take = Plan::Take::Window;
        }
    }
    if (plan.rebuild) {
        plan.renewed.clear();
        plan.take = Plan::Take::Nothing;
        _built = false;
        _takenView = target.view;
        _stale = PixelRect{};
    }
    _lastView = target.view;
    noteHeldBounds(items);
    plan.keepOverview = wantsOverview(target, plan, background);
    if (plan.keepOverview) noteOverviewKept(target);
    plan.fromCache = true;
    _lastFromCache = true;
    _lastRegions = plan.regions.size();
    return plan;
}

bool StillCache::planMotion(const Target& target, Plan& plan) {
    Placement now, taken;
    if (!pixelPlacement(target.projection * target.view, target.width, target.height, now) ||
        !pixelPlacement(target.projection * _takenView, target.width, target.height, taken))
        return false;
    // Cache pixels to window pixels.
    Placement shown;
    shown.scaleX = now.scaleX / taken.scaleX;
    shown.scaleY = now.scaleY / taken.scaleY;
    shown.offsetX = now.offsetX - shown.scaleX * taken.offsetX;
    shown.offsetY = now.offsetY - shown.scaleY * taken.offsetY;
    const PixelRect window{0, 0, target.width, target.height};
    const bool resting = sameProjection(target.view, _lastView);
    // A picture now holds more of its pixels: drawn afresh as after a move.
    if (target.detail != _detail) {
        _detail = target.detail;
        _stale = window;
    }
    const bool unscaled = std::fabs(shown.scaleX - 1) < 1e-5f && std::fabs(shown.scaleY - 1) < 1e-5f;
    if (unscaled && nearWhole(shown.offsetX) && nearWhole(shown.offsetY)) {
        plan.shiftX = int(std::lround(shown.offsetX));
        plan.shiftY = int(std::lround(shown.offsetY));
        plan.shown = Placement{1, 1, float(plan.shiftX), float(plan.shiftY)};
        if (plan.shiftX == 0 && plan.shiftY == 0) {
            if (_stale.empty() || !resting) return true;
            // A band drawn afresh; the next frame's band lies over it.
            const int rows = std::max(1, (target.height + kRenewedBands - 1) / kRenewedBands);
            PixelRect band = _stale;
            band.y1 = std::min(_stale.y1, _stale.y0 + rows);
            _stale.y0 = band.y1;
            if (_stale.empty()) _stale = PixelRect{};
            plan.renewed = {band};
            plan.take = Plan::Take::Renewed;
            return true;
        }
        const PixelRect moved{plan.shiftX, plan.shiftY, plan.shiftX + target.width, plan.shiftY + target.height};
        plan.renewed = around(window, moved);
        if (double(areaOf(plan.renewed)) > kMostRegionShare * double(window.area())) return false;
        plan.take = Plan::Take::Window;
        _lastMoved = true;
    } else {
        plan.shownAsCopy = false;
        plan.shown = shown;
        const float x0 = shown.offsetX, x1 = shown.offsetX + shown.scaleX * float(target.width);
        const float y0 = shown.offsetY, y1 = shown.offsetY + shown.scaleY * float(target.height);
        const PixelRect covered{int(std::ceil(std::min(x0, x1))), int(std::ceil(std::min(y0, y1))),
                                int(std::floor(std::max(x0, x1))), int(std::floor(std::max(y0, y1)))};
        plan.renewed = around(window, covered);
        const double uncovered = double(areaOf(plan.renewed));
        if (!plan.renewed.empty() && overviewCovers(target, plan.overview)) {
            // Shown from the overview until the zoom rests: nothing is drawn, nothing taken.
            plan.fromOverview.swap(plan.renewed);
            _lastScaled = _lastFromOverview = true;
            if (!resting) return true;
        } else {
            if (uncovered > kMostRegionShare * double(window.area())) return false;
            _lastScaled = true;
            if (uncovered <= kRetakeShare * double(window.area()) && !resting) return true;
        }
        plan.take = Plan::Take::Window;
    }
    _takenView = target.view;
    _stale = window;
    return true;
}

void StillCache::trackSegments(const std::vector<Item>& items, const std::vector<uint8_t>& record) {
    for (auto& entry : _segments) {
        entry.second.current.clear();
        entry.second.seen = false;
    }
    for (const Item& item : items) {
        Segment& segment = _segments[item.node];
        segment.seen = true;
        segment.view = item.view;
        segment.current.insert(segment.current.end(), record.begin() + long(item.recordBegin),
                               record.begin() + long(item.recordEnd));
    }
    for (auto it = _segments.begin(); it != _segments.end();) {
        Segment& segment = it->second;
        if (!segment.seen) {
            it = _segments.erase(it);
            continue;
        }
        if (segment.current == segment.previous) {
            if (segment.stableFrames < kSettleFrames) ++segment.stableFrames;
        } else {
            segment.stableFrames = 0;
            segment.previous.swap(segment.current);
        }
        ++it;
    }
}

// What is drawn in the background's view can be held; what is drawn on the window outside any
// view (the controls over a map) only while that view rests, since a moved cache would carry it
// along with the map, and once the overview has been kept from the map alone (or the view rested
// long without one).
bool StillCache::isSettled(const Segment& segment, const Item& background) const {
    if (segment.stableFrames < kSettleFrames) return false;
    if (segment.view == background.view) return true;
    return segment.view == 0 && _viewRestFrames >= kSettleFrames &&
           (_overviewValid || _viewRestFrames >= kControlsSettleFrames);
}

void StillCache::noteViewRest(size_t index, const Mat4& view) {
    if (index != _restingViewIndex || !sameProjection(view, _restingView)) {
        _restingViewIndex = index;
        _restingView = view;
        _viewRestFrames = 0;
    } else if (_viewRestFrames < kControlsSettleFrames) {
        ++_viewRestFrames;
    }
}

// The cache shows this frame's held commands only if they are the very bytes it was drawn from,
// in the same order, on a target of the same size and projection (their view may have moved).
bool StillCache::heldStillMatch(const std::vector<Item>& items, const std::vector<uint8_t>& record,
                                const Target& target) const {
    if (!_built || _builtWidth != target.width || _builtHeight != target.height) return false;
    if (!sameProjection(_builtProjection, target.projection) || !_held.count(items.front().node)) return false;
    size_t offset = 0;
    for (const Item& item : items) {
        if (!_held.count(item.node)) continue;
        size_t length = item.recordEnd - item.recordBegin;
        if (offset + length > _heldRecord.size() ||
            std::memcmp(_heldRecord.data() + offset, record.data() + item.recordBegin, length) != 0)
            return false;
        offset += length;
    }
    return offset == _heldRecord.size();
}

void StillCache::holdSettled(const std::vector<Item>& items, const std::vector<uint8_t>& record, const Target& target) {
    _held.clear();
    for (const auto& [node, segment] : _segments)
        if (isSettled(segment, items.front())) _held.insert(node);
    _heldRecord.clear();
    _heldSpans.clear();
    for (const Item& item : items)
        if (_held.count(item.node)) {
            const size_t begin = _heldRecord.size();
            _heldRecord.insert(_heldRecord.end(), record.begin() + long(item.recordBegin),
                               record.begin() + long(item.recordEnd));
            _heldSpans.push_back({item.node, begin, _heldRecord.size()});
        }
    _built = false;
    _builtWidth = target.width;
    _builtHeight = target.height;
    _builtProjection = target.projection;
    checkOverviewContent(items.front());
}

bool StillCache::changeHeldInRegions(const std::vector<Item>& items, const std::vector<uint8_t>& record,
                                     const Target& target, std::vector<PixelRect>& regions) {
    if (!_built || _builtWidth != target.width || _builtHeight != target.height ||
        !sameProjection(_builtProjection, target.projection))
        return false;
    std::unordered_set<const void*> settled;
    for (const auto& [node, segment] : _segments)
        if (isSettled(segment, items.front())) settled.insert(node);
    if (!settled.count(items.front().node)) return false;
    // What stays held must be the very bytes it was, in the same order.
    std::vector<uint8_t> keptBefore, keptNow;
    for (const HeldSpan& span : _heldSpans)
        if (settled.count(span.node))
            keptBefore.insert(keptBefore.end(), _heldRecord.begin() + long(span.begin),
                              _heldRecord.begin() + long(span.end));
    for (const Item& item : items)
        if (settled.count(item.node) && _held.count(item.node))
            keptNow.insert(keptNow.end(), record.begin() + long(item.recordBegin),
                           record.begin() + long(item.recordEnd));
    if (keptBefore != keptNow) return false;
    // Where the nodes that leave lay in the last frame, carried by the view's move since, and
    // where the nodes that join lie now.
    Placement now, last;
    if (!pixelPlacement(target.projection * target.view, target.width, target.height, now) ||
        !pixelPlacement(target.projection * _lastView, target.width, target.height, last))
        return false;
    const float sx = now.scaleX / last.scaleX, sy = now.scaleY / last.scaleY;
    const PixelRect window{0, 0, target.width, target.height};
    for (const void* node : _held) {
        if (settled.count(node)) continue;
        auto bounds = _heldBounds.find(node);
        if (bounds == _heldBounds.end() || bounds->second.empty()) continue;
        const PixelRect& b = bounds->second;
        const float x0 = float(b.x0) * sx + now.offsetX - sx * last.offsetX;
        const float x1 = float(b.x1) * sx + now.offsetX - sx * last.offsetX;
        const float y0 = float(b.y0) * sy + now.offsetY - sy * last.offsetY;
        const float y1 = float(b.y1) * sy + now.offsetY - sy * last.offsetY;
        const PixelRect moved =
            PixelRect{int(std::floor(x0)) - 1, int(std::floor(y0)) - 1, int(std::ceil(x1)) + 1, int(std::ceil(y1)) + 1}
                .intersection(window);
        if (!moved.empty()) addMerged(regions, moved);
    }
    for (const Item& item : items)
        if (settled.count(item.node) && !_held.count(item.node) && !item.bounds.empty())
            addMerged(regions, item.bounds);
    if (double(areaOf(regions)) > kMostRegionShare * double(window.area())) return false;
    holdSettled(items, record, target);
    _built = true;
    return true;
}

void StillCache::noteHeldBounds(const std::vector<Item>& items) {
    _heldBounds.clear();
    for (const Item& item : items) {
        if (!_held.count(item.node) || item.bounds.empty()) continue;
        PixelRect& bounds = _heldBounds[item.node];
        bounds = bounds.empty() ? item.bounds : bounds.united(item.bounds);
    }
}

// Where a moving command lies under a held one, the cache cannot show the pixels: those overlaps
// are drawn again from the background up.
std::vector<PixelRect> StillCache::overlapRegions(const std::vector<Item>& items,
                                                  const std::vector<PixelRect>& quadBounds,
                                                  const std::vector<char>& held) const {
    std::vector<PixelRect> regions;
    for (size_t i = 0; i < items.size(); ++i) {
        if (held[i]) continue;
        for (size_t j = i + 1; j < items.size(); ++j) {
            if (!held[j] || !items[i].bounds.intersects(items[j].bounds)) continue;
            for (size_t a = 0; a < items[i].quadCount; ++a) {
                const PixelRect& moving = quadBounds[items[i].firstQuad + a];
                for (size_t b = 0; b < items[j].quadCount; ++b) {
                    PixelRect overlap = moving.intersection(quadBounds[items[j].firstQuad + b]);
                    if (!overlap.empty()) addMerged(regions, overlap);
                }
            }
        }
    }
    return regions;
}

bool StillCache::ensureTarget(int width, int height) {
    if (_framebuffer && width == _width && height == _height) return true;
    dropOverview();
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
    if (_texture) glDeleteTextures(1, &_texture);
    _framebuffer = _texture = 0;
    _width = width;
    _height = height;
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    // Drawn 1:1 onto the window each pixel takes exactly its own texel, scaled its nearest one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _copied = copier() != nullptr;
    const GLenum format = _copied && bgraTexturesAvailable() ? GL_BGRA_EXT : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    GLint frame = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frame);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(frame));
    if (!complete) {
        log("StillCache: a %d x %d target is incomplete; frames are drawn in full", width, height);
        drop();
    }
    return complete;
}

// A second target of the cache's size and layout, made the first time the cache is kept whole.
bool StillCache::ensureOverviewTarget() {
    if (_overviewFramebuffer) return true;
    if (!_copied || !_framebuffer) return false;
    glGenTextures(1, &_overviewTexture);
    glBindTexture(GL_TEXTURE_2D, _overviewTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const GLenum format = bgraTexturesAvailable() ? GL_BGRA_EXT : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), _width, _height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    GLint frame = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frame);
    glGenFramebuffers(1, &_overviewFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _overviewFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _overviewTexture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(frame));
    if (!complete) dropOverview();
    return complete;
}

void StillCache::keepOverview() {
    if (!ensureOverviewTarget()) {
        _overviewValid = false;
        return;
    }
    GLint frame = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frame);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _overviewFramebuffer);
    copier()(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(frame));
}

void StillCache::dropOverview() {
    if (_overviewFramebuffer) glDeleteFramebuffers(1, &_overviewFramebuffer);
    if (_overviewTexture) glDeleteTextures(1, &_overviewTexture);
    _overviewFramebuffer = _overviewTexture = 0;
    _overviewValid = false;
    _overviewContent.clear();
}

// Each window strip takes the overview's pixels that the placement puts there, its edges rounded
// out to whole texels.
void StillCache::copyOverviewToFramebuffer(const Placement& at, const std::vector<PixelRect>& strips) {
    if (!_overviewFramebuffer) return;
    for (const PixelRect& strip : strips) {
        const float ax = (float(strip.x0) - at.offsetX) / at.scaleX, bx = (float(strip.x1) - at.offsetX) / at.scaleX;
        const float ay = (float(strip.y0) - at.offsetY) / at.scaleY, by = (float(strip.y1) - at.offsetY) / at.scaleY;
        const PixelRect from{int(std::floor(std::min(ax, bx))), int(std::floor(std::min(ay, by))),
                             int(std::ceil(std::max(ax, bx))), int(std::ceil(std::max(ay, by)))};
        blitToFramebuffer(_overviewFramebuffer, from, strip);
    }
}

bool StillCache::prepareTarget() { return ensureTarget(_builtWidth, _builtHeight); }

// Copied between framebuffers, the cache holds the window's rows top row first, as Mesa keeps a
// window's pixels: both copies are then copies of memory, a hundredth of a drawn quad's cost.
void StillCache::takeFramebuffer(const PixelRect& rect) {
    if (rect.empty()) return;
    if (_copied) {
        GLint window = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(window));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _framebuffer);
        copier()(rect.x0, rect.y0, rect.x1, rect.y1, rect.x0, _height - rect.y0, rect.x1, _height - rect.y1,
                 GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(window));
    } else {
        glBindTexture(GL_TEXTURE_2D, _texture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, rect.x0, rect.y0, rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
    }
    if (!_built) ++_rebuilds;
    _built = true;
}

bool StillCache::copyToFramebuffer(int shiftX, int shiftY) {
    if (!_copied) return false;
    const PixelRect window{0, 0, _width, _height};
    const PixelRect to = window.intersection(PixelRect{shiftX, shiftY, shiftX + _width, shiftY + _height});
    if (to.empty()) return true;
    const PixelRect from{to.x0 - shiftX, to.y0 - shiftY, to.x1 - shiftX, to.y1 - shiftY};
    blitToFramebuffer(_framebuffer, from, to);
    return true;
}

// Scaled, the copy takes each pixel's nearest texel, its corners rounded to whole pixels (it is
// shown while the fingers move): Mesa copies so faster than it draws a textured quad.
bool StillCache::copyToFramebuffer(const Placement& at) {
    if (!_copied) return false;
    const PixelRect to{int(std::lround(at.offsetX)), int(std::lround(at.offsetY)),
                       int(std::lround(at.offsetX + at.scaleX * float(_width))),
                       int(std::lround(at.offsetY + at.scaleY * float(_height)))};
    blitToFramebuffer(_framebuffer, PixelRect{0, 0, _width, _height}, to);
    return true;
}

void StillCache::blitToFramebuffer(uint32_t source, const PixelRect& from, const PixelRect& to) {
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(target));
    copier()(from.x0, _height - from.y0, from.x1, _height - from.y1, to.x0, to.y0, to.x1, to.y1, GL_COLOR_BUFFER_BIT,
             GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
}

StillCache::Copier StillCache::copier() const { return _copyAllowed ? framebufferBlit() : nullptr; }

void StillCache::drop() {
    dropOverview();
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
    if (_texture) glDeleteTextures(1, &_texture);
    _framebuffer = _texture = 0;
    _width = _height = 0;
    _held.clear();
    _heldRecord.clear();
    _heldSpans.clear();
    _heldBounds.clear();
    _built = false;
    _stale = PixelRect{};
}

}  // namespace engine
