/*
 * Compiles and links shader pairs into programs, and holds the sources of the built-in ones.
 * Creation compiles both shaders, fixes the attribute locations, links, and hands out an object
 * only if all of that succeeded. Uniform locations are then looked up on demand and remembered in
 * the program. Matrix uploads pass through a static function that either calls GL or, while a
 * recorder is set, appends the same data to a byte buffer.
 */
#include "engine/render/GLProgram.h"

#include <GLES2/gl2.h>

#include <vector>

#include "engine/base/Log.h"

namespace engine {

// The precision qualifiers sit behind GL_ES so that the same source also suits desktop GLSL.
const char* const GLProgram::POSITION_TEXTURE_COLOR_VERT = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_PMatrix;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif
void main() {
    gl_Position = u_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const GLProgram::POSITION_TEXTURE_COLOR_FRAG = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

// Goes with the same vertex shader as the textured one. It has no u_texture, so a lookup of that
// name gives -1.
const char* const GLProgram::POSITION_COLOR_FRAG = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = v_fragmentColor;
}
)";

namespace {

// Returns 0 after logging the driver's message; the failed shader is already deleted by then.
GLuint compile(GLenum type, const std::string& source, const std::string& name) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(shader, sizeof(info) - 1, nullptr, info);
        log("Shader %s: %s shader does not compile: %s", name.c_str(), type == GL_VERTEX_SHADER ? "vertex" : "fragment",
            info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLProgram* GLProgram::createWithSources(const std::string& vertexSource, const std::string& fragmentSource,
                                        const std::string& nameForLog) {
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, nameForLog);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, nameForLog);
    // Both shaders are compiled before this test, so one run logs the errors of both. Whichever
    // did compile is deleted here.
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return nullptr;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Bindings take effect at the next link, so they must come before glLinkProgram.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_color");
    glBindAttribLocation(program, 2, "a_texCoord");
    glLinkProgram(program);
    // An attached shader is only marked for deletion; GL frees it when the program is deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(program, sizeof(info) - 1, nullptr, info);
        log("Shader %s: program does not link: %s", nameForLog.c_str(), info);
        glDeleteProgram(program);
        return nullptr;
    }
    GLProgram* result = createWith(new GLProgram());
    result->_program = program;
    return result;
}

GLProgram::~GLProgram() {
    // Needs the GL context that made the program to be current still.
    if (_program) glDeleteProgram(_program);
}

namespace {
// One recorder serves all programs, so whoever sets it must set it back to null, or later matrix
// uploads never reach GL.
std::vector<uint8_t>* uniformRecorder = nullptr;
}

void GLProgram::setUniformRecorder(std::vector<uint8_t>* recorder) { uniformRecorder = recorder; }

void GLProgram::setUniformMatrix3(int location, const float* values9, bool transpose) {
    if (uniformRecorder) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(values9);
        // With a 4-byte int a call appends 41 bytes: 4 for the location, 1 for the transpose flag
        // and 36 for nine floats. A location of -1 is recorded too.
        uniformRecorder->insert(uniformRecorder->end(), reinterpret_cast<const uint8_t*>(&location),
                                reinterpret_cast<const uint8_t*>(&location) + sizeof location);
        uniformRecorder->push_back(transpose ? 1 : 0);
        uniformRecorder->insert(uniformRecorder->end(), bytes, bytes + 9 * sizeof(float));
        return;
    }
    if (location >= 0) glUniformMatrix3fv(location, 1, transpose ? GL_TRUE : GL_FALSE, values9);
}

int GLProgram::getUniformLocation(const std::string& name) const {
    auto it = _uniforms.find(name);
    if (it != _uniforms.end()) return it->second;
    int location = glGetUniformLocation(_program, name.c_str());
    // A -1 is stored as well, so an absent name asks GL only once. The stored values stay right
    // because a program is linked once, before it is handed out.
    _uniforms[name] = location;
    return location;
}

}  // namespace engine
