#pragma once
// A linked GLSL ES program. Attribute locations are fixed: a_position 0, a_color 1, a_texCoord 2.
// The renderer fills u_PMatrix (projection) and u_texture (texture unit 0) itself.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class GLProgram final : public Ref {
public:
    static GLProgram* createWithSources(const std::string& vertexSource, const std::string& fragmentSource,
                                        const std::string& nameForLog);
    uint32_t getProgram() const { return _program; }
    // -1 when the program has no such active uniform.
    int getUniformLocation(const std::string& name) const;
    // Uploads to a uniform of this program while it is in use (inside a uniform callback).
    static void setUniformMatrix3(int location, const float* values9, bool transpose);
    // While a recorder is set, what uniform callbacks upload is appended to it instead of going to
    // GL: the renderer compares these bytes to tell whether a state would draw differently.
    static void setUniformRecorder(std::vector<uint8_t>* recorder);

    // The built-in sprite shaders: vertices already in world space, so the vertex shader only
    // multiplies by the projection; colour is a varying v_fragmentColor, texture coordinate v_texCoord.
    static const char* const POSITION_TEXTURE_COLOR_VERT;
    static const char* const POSITION_TEXTURE_COLOR_FRAG;
    static const char* const POSITION_COLOR_FRAG;  // untextured (colour layers)

private:
    GLProgram() = default;
    ~GLProgram() override;
    uint32_t _program = 0;
    mutable std::map<std::string, int> _uniforms;
};

}  // namespace engine
