#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"

namespace engine {

const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{GL_SRC_ALPHA, GL_ONE};
const BlendFunc BlendFunc::DISABLE{GL_ONE, GL_ZERO};

struct Renderer::Command {
    enum class Kind { Quads, Custom, Group } kind;
    float globalZ;
    size_t order;
    Command(Kind k, float z, size_t o) : kind(k), globalZ(z), order(o) {}
    // Quads
    Texture2D* texture = nullptr;
    GLProgramState* state = nullptr;
    BlendFunc blend{};
    size_t firstQuad = 0, quadCount = 0;
    // Custom
    std::function<void()> custom;
    // Group
    size_t group = 0;
};

struct Renderer::Queue {
    std::vector<Command> commands;
    std::vector<Quad> quads;
    // Textures and states are retained while queued: a node may go before the queue is drawn.
    std::vector<RefPtr<Ref>> keepAlive;
};

Renderer::Renderer() : _queues(1) {}

Renderer::~Renderer() {
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_ibo) glDeleteBuffers(1, &_ibo);
}

void Renderer::initGL() {
    if (_vbo) return;
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
}

void Renderer::readPixel(int x, int y, uint8_t rgba[4]) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void Renderer::resetStatistics() { _drawCallsTotal = 0; }

void Renderer::addQuads(float globalZ, Texture2D* texture, GLProgramState* state, const BlendFunc& blend,
                        const Quad* quads, size_t count) {
    if (count == 0 || !state) return;
    Queue& queue = _queues[_groupStack.empty() ? 0 : _groupStack.back()];
    Command command{Command::Kind::Quads, globalZ, queue.commands.size()};
    command.texture = texture;
    command.state = state;
    command.blend = blend;
    command.firstQuad = queue.quads.size();
    command.quadCount = count;
    queue.quads.insert(queue.quads.end(), quads, quads + count);
    if (texture) queue.keepAlive.emplace_back(texture);
    queue.keepAlive.emplace_back(state);
    queue.commands.push_back(std::move(command));
}

void Renderer::addCustomCommand(float globalZ, std::function<void()> function) {
    Queue& queue = _queues[_groupStack.empty() ? 0 : _groupStack.back()];
    Command command{Command::Kind::Custom, globalZ, queue.commands.size()};
    command.custom = std::move(function);
    queue.commands.push_back(std::move(command));
}

void Renderer::pushGroup(float globalZ) {
    size_t parent = _groupStack.empty() ? 0 : _groupStack.back();
    _queues.emplace_back();
    size_t index = _queues.size() - 1;
    Queue& queue = _queues[parent];
    Command command{Command::Kind::Group, globalZ, queue.commands.size()};
    command.group = index;
    queue.commands.push_back(std::move(command));
    _groupStack.push_back(index);
}

void Renderer::popGroup() {
    if (!_groupStack.empty()) _groupStack.pop_back();
}

void Renderer::render() {
    if (_rendering) return;
    _rendering = true;
    _drawCalls = 0;
    _drawnQuads = 0;
    if (_vbo) renderQueue(0);
    flushBatch();
    _queues.clear();
    _queues.resize(1);
    _groupStack.clear();
    _rendering = false;
}

void Renderer::renderQueue(size_t queueIndex) {
    // Commands are not moved out: a custom command may render a nested frame of its own only
    // through its group, never by adding to this queue while it is drawn.
    std::vector<Command>& commands = _queues[queueIndex].commands;
    std::stable_sort(commands.begin(), commands.end(),
                     [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
    for (size_t i = 0; i < _queues[queueIndex].commands.size(); ++i) {
        const Command& command = _queues[queueIndex].commands[i];
        switch (command.kind) {
            case Command::Kind::Quads: {
                drawQuadCommand(command, _queues[queueIndex].quads.data() + command.firstQuad);
                break;
            }
            case Command::Kind::Custom: {
                flushBatch();
                auto function = command.custom;
                function();
                break;
            }
            case Command::Kind::Group: {
                flushBatch();
                renderQueue(command.group);
                break;
            }
        }
    }
}

void Renderer::drawQuadCommand(const Command& command, const Quad* quads) {
    // Only an open batch's state is looked at: the state of one drawn in an earlier frame may have
    // gone with its node since (a scene change frees every state of the scene it ends).
    bool sameState = _batchOpen && (command.state == _batchState ||
                                    (command.state->getBatchKey() &&
                                     command.state->getBatchKey() == _batchState->getBatchKey() &&
                                     command.state->getGLProgram() == _batchState->getGLProgram()));
    if (!_batchOpen || command.texture != _batchTexture || !sameState || command.blend != _batchBlend) {
        flushBatch();
        _batchOpen = true;
        _batchTexture = command.texture;
        _batchState = command.state;
        _batchBlend = command.blend;
    }
    for (size_t q = 0; q < command.quadCount; ++q) {
        const Quad& quad = quads[q];
        _vertices.push_back(quad.tl);
        _vertices.push_back(quad.bl);
        _vertices.push_back(quad.tr);
        _vertices.push_back(quad.br);
    }
}

void Renderer::flushBatch() {
    if (!_batchOpen) return;
    _batchOpen = false;
    size_t quadCount = _vertices.size() / 4;
    if (quadCount == 0 || !_vbo) {
        _vertices.clear();
        return;
    }
    if (quadCount > _indexCapacity) {
        size_t capacity = std::max<size_t>(quadCount, 1024);
        std::vector<uint16_t> indices;
        // 16-bit indices reach 16384 quads; larger batches are split below.
        capacity = std::min<size_t>(capacity, 16384);
        indices.reserve(capacity * 6);
        for (size_t i = 0; i < capacity; ++i) {
            uint16_t base = static_cast<uint16_t>(i * 4);
            uint16_t six[6] = {base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 3),
                               uint16_t(base + 2), uint16_t(base + 1)};
            indices.insert(indices.end(), six, six + 6);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                     GL_STATIC_DRAW);
        _indexCapacity = capacity;
    }

    GLProgram* program = _batchState->getGLProgram();
    glUseProgram(program->getProgram());
    int projection = program->getUniformLocation("u_PMatrix");
    if (projection >= 0) glUniformMatrix4fv(projection, 1, GL_FALSE, _projection.m);
    int sampler = program->getUniformLocation("u_texture");
    if (sampler >= 0) glUniform1i(sampler, 0);
    _batchState->applyUniforms();

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _batchTexture ? _batchTexture->getName() : 0);
    if (_batchBlend == BlendFunc::DISABLE) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(_batchBlend.src, _batchBlend.dst);
    }

    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vertices.size() * sizeof(V3F_C4B_T2F)), _vertices.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    const GLsizei stride = sizeof(V3F_C4B_T2F);
    for (size_t start = 0; start < quadCount; start += _indexCapacity) {
        size_t count = std::min(_indexCapacity, quadCount - start);
        const char* base = reinterpret_cast<const char*>(start * 4 * sizeof(V3F_C4B_T2F));
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, base + offsetof(V3F_C4B_T2F, x));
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
