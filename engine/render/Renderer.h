#pragma once
// Nodes queue commands while the scene is visited; render() sorts each queue by global z (stable:
// ties keep the visiting order), batches consecutive quads that share texture, program state and
// blend into one draw, and runs custom commands in place. A render texture opens a group: its
// commands form their own queue, drawn into its target.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Math.h"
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
    void addQuads(float globalZ, Texture2D* texture, GLProgramState* state, const BlendFunc& blend,
                  const Quad* quads, size_t count);
    void addCustomCommand(float globalZ, std::function<void()> command);
    // Group of commands drawn as one unit at its place in the current queue.
    void pushGroup(float globalZ);
    void popGroup();

    // Nodes skip queueing what lies outside the window; inside a render texture's group nothing is
    // culled (the target may see any part of the scene).
    bool isCulling() const { return _groupStack.empty() && _cullRect.size.width > 0; }
    const Rect& getCullRect() const { return _cullRect; }
    void setCullRect(const Rect& rect) { _cullRect = rect; }

    // Executes every queued command now and empties the queues.
    void render();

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

    // The GL resources live with the context; called once it exists.
    void initGL();
    bool isGLReady() const { return _vbo != 0; }

private:
    struct Command;
    struct Queue;
    void renderQueue(size_t queueIndex);
    void flushBatch();
    void drawQuadCommand(const Command& command, const Quad* quads);

    std::vector<Queue> _queues;
    std::vector<size_t> _groupStack;
    Mat4 _projection;
    Rect _cullRect;

    // The batch being built.
    std::vector<V3F_C4B_T2F> _vertices;
    Texture2D* _batchTexture = nullptr;
    GLProgramState* _batchState = nullptr;
    BlendFunc _batchBlend{};
    bool _batchOpen = false;

    uint32_t _vbo = 0, _ibo = 0;
    size_t _indexCapacity = 0;
    unsigned _drawCalls = 0, _drawnQuads = 0, _drawCallsTotal = 0;
    bool _rendering = false;
};

}  // namespace engine
