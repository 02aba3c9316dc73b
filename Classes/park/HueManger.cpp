#include "park/HueManger.h"

#include <cmath>

#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"

namespace {

constexpr const char* kProgramKey = "hue_program";
// Must equal the name of the mat3 in colorRotationShaderBody, or the callback has no uniform to
// fill.
constexpr const char* kHueUniform = "u_hue";

// Single-precision constants of the axis turns.
constexpr float kInvSqrt2 = 0.70710677f;
// With kSqrtTwoThirds the sine and cosine of one angle, about 35.26 degrees: 1/3 + 2/3 = 1, so the
// turn about y keeps lengths.
constexpr float kInvSqrt3 = 0.57735026f;
constexpr float kSqrtTwoThirds = 0.8164966f;

engine::GLProgram* sharedHueProgram() {
    auto* cache = engine::GLProgramCache::getInstance();
    engine::GLProgram* program = cache->getGLProgram(kProgramKey);
    if (!program) {
        program = engine::GLProgram::createWithSources(engine::GLProgram::POSITION_TEXTURE_COLOR_VERT,
                                                       HueManger::colorRotationShaderBody(), kProgramKey);
        cache->addGLProgram(program, kProgramKey);
    }
    return program;
}

}  // namespace

HueManger* HueManger::create() { return engine::createWith(new HueManger(), &HueManger::init); }

engine::GLProgramState* HueManger::getHueGLProgramState(float hue) {
    engine::GLProgram* program = sharedHueProgram();
    auto angle = static_cast<float>((hue / 360.0f) * 6.283185307179586);
    // Written before the state is created, so the manager's earlier states change hue even when
    // creation fails and nullptr is returned.
    hueMatrix(matrix, angle);
    engine::GLProgramState* state = engine::GLProgramState::create(program);
    if (!state) return nullptr;
    // The state keeps its manager alive: it may draw after the screen released the manager.
    engine::RefPtr<HueManger> self(this);
    state->setUniformCallback(kHueUniform,
                              [self](engine::GLProgram* p, engine::Uniform* u) { self->hueUniformCallback(p, u); });
    // Every state of this manager draws with the same matrix, so their quads may share a draw.
    state->setBatchKey(this);
    return state;
}

const char* HueManger::colorRotationShaderBody() {
    // The sprite's colour (the park at dusk) tints the turned colours; its opacity is not read,
    // so the drawn alpha is the texel's. The vertex colour comes premultiplied by that opacity,
    // which is taken out again; a sprite at opacity 0 is drawn untinted.
    return R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform mat3 u_hue;
uniform sampler2D u_texture;
void main()
{
    vec4 pixColor = texture2D(u_texture, v_texCoord);
    vec3 rgbColor = u_hue * pixColor.rgb;
    vec3 tint = v_fragmentColor.a > 0.0 ? v_fragmentColor.rgb / v_fragmentColor.a : vec3(1.0);
    gl_FragColor = vec4(tint * rgbColor, pixColor.a);
}
)";
}

void HueManger::hueMatrix(Matrix3 out, float angle) {
    float s = std::sin(angle), c = std::cos(angle);
    // Built from the right: turn the grey axis onto blue, turn about blue, turn back.
    Matrix3 step;
    // Minus 45 degrees takes (1, 1, 1) to (1, 0, sqrt 2); the turn about y then takes that to (0,
    // 0, sqrt 3), which lies on blue.
    xRotateMat(out, -kInvSqrt2, kInvSqrt2);
    yRotateMat(step, kInvSqrt3, kSqrtTwoThirds);
    matrixMult(out, step, out);
    zRotateMat(step, s, c);
    matrixMult(out, step, out);
    // The same two turns with their sines negated and in reverse order, so angle 0 ends at the
    // identity but for rounding.
    yRotateMat(step, -kInvSqrt3, kSqrtTwoThirds);
    matrixMult(out, step, out);
    xRotateMat(step, kInvSqrt2, kInvSqrt2);
    matrixMult(out, step, out);
}

void HueManger::hueUniformCallback(engine::GLProgram*, engine::Uniform* uniform) {
    // OpenGL reads the nine floats column by column, so the shader multiplies by the transpose,
    // which is the opposite turn: at 120 degrees pure red comes out green.
    engine::GLProgram::setUniformMatrix3(uniform->location, &matrix[0][0], false);
}

void HueManger::xRotateMat(Matrix3 out, float s, float c) {
    out[0][0] = 1, out[0][1] = 0, out[0][2] = 0;
    out[1][0] = 0, out[1][1] = c, out[1][2] = s;
    out[2][0] = 0, out[2][1] = -s, out[2][2] = c;
}

void HueManger::yRotateMat(Matrix3 out, float s, float c) {
    out[0][0] = c, out[0][1] = 0, out[0][2] = -s;
    out[1][0] = 0, out[1][1] = 1, out[1][2] = 0;
    out[2][0] = s, out[2][1] = 0, out[2][2] = c;
}

void HueManger::zRotateMat(Matrix3 out, float s, float c) {
    out[0][0] = c, out[0][1] = s, out[0][2] = 0;
    out[1][0] = -s, out[1][1] = c, out[1][2] = 0;
    out[2][0] = 0, out[2][1] = 0, out[2][2] = 1;
}

void HueManger::matrixMult(const Matrix3 a, const Matrix3 b, Matrix3 out) {
    // Collected apart because hueMatrix passes one array as both a and out; writing in place would
    // overwrite terms still to be read.
    Matrix3 product;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) product[i][j] = b[i][0] * a[0][j] + b[i][1] * a[1][j] + b[i][2] * a[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = product[i][j];
}
