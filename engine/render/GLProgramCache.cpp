/*
 * Keeps one process-wide table of programs by name and one shared state for each program that asks
 * for it. The first getInstance call builds the cache and compiles the built-in shaders, so a GL
 * context must be current by then. After destroyInstance, the next call builds everything anew.
 */
#include "engine/render/GLProgramCache.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"

namespace engine {

namespace {
GLProgramCache* sharedCache = nullptr;
}

GLProgramCache* GLProgramCache::getInstance() {
    if (!sharedCache) sharedCache = new GLProgramCache();
    return sharedCache;
}

void GLProgramCache::destroyInstance() {
    delete sharedCache;
    sharedCache = nullptr;
}

GLProgramCache::GLProgramCache() {
    // A program that fails to build is left out, and getGLProgram then returns nullptr for its
    // name.
    if (GLProgram* textured = GLProgram::createWithSources(GLProgram::POSITION_TEXTURE_COLOR_VERT,
                                                           GLProgram::POSITION_TEXTURE_COLOR_FRAG, "sprite"))
        addGLProgram(textured, SHADER_POSITION_TEXTURE_COLOR);
    if (GLProgram* coloured = GLProgram::createWithSources(GLProgram::POSITION_TEXTURE_COLOR_VERT,
                                                           GLProgram::POSITION_COLOR_FRAG, "colour"))
        addGLProgram(coloured, SHADER_POSITION_COLOR);
}

GLProgramCache::~GLProgramCache() = default;

GLProgramState* GLProgramCache::getSharedState(GLProgram* program) {
    if (!program) return nullptr;
    auto it = _sharedStates.find(program);
    if (it != _sharedStates.end()) return it->second;
    GLProgramState* state = GLProgramState::create(program);
    // GLProgramState::create sets no batch key itself; the shared state gets its program as the
    // key here.
    state->setBatchKey(program);
    _sharedStates[program] = state;
    return state;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) const {
    auto it = _programs.find(key);
    return it == _programs.end() ? nullptr : it->second.get();
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
    // Replaces an earlier program of the same name, but leaves the shared state made for that one
    // in place.
    if (program) _programs[key] = program;
}

}  // namespace engine
