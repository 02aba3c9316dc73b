#pragma once
// Programs by name, shared for the whole run.

#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class GLProgram;
class GLProgramState;

class GLProgramCache final {
public:
    static GLProgramCache* getInstance();
    static void destroyInstance();  // with the GL context

    GLProgram* getGLProgram(const std::string& key) const;  // nullptr when absent
    void addGLProgram(GLProgram* program, const std::string& key);

    // One state per program for the nodes that draw it without uniforms of their own.
    GLProgramState* getSharedState(GLProgram* program);

    static constexpr const char* SHADER_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor_noMVP";
    static constexpr const char* SHADER_POSITION_COLOR = "ShaderPositionColor_noMVP";

private:
    GLProgramCache();
    ~GLProgramCache();
    std::map<std::string, RefPtr<GLProgram>> _programs;
    std::map<GLProgram*, RefPtr<GLProgramState>> _sharedStates;
};

}  // namespace engine
