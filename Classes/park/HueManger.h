#pragma once
// Re-tints sprites by turning every pixel's colour about the grey axis (r = g = b) by a hue
// angle: greys stay grey, r + g + b is kept, a full turn changes nothing. The sprite's colour
// tints the result as it tints any sprite; its opacity does not reach it. One manager per item
// category; every program state a manager makes draws with the manager's latest hue.

#include "engine/base/Ref.h"

namespace engine {
class GLProgram;
class GLProgramState;
struct Uniform;
}  // namespace engine

class HueManger final : public engine::Ref {
public:
    // Row-major: m[row][column].
    using Matrix3 = float[3][3];

    // Autoreleased; whoever keeps it holds it in a RefPtr.
    static HueManger* create();
    bool init() { return true; }

    // A new program state whose "u_hue" is the manager's matrix at every draw; sets that matrix
    // to the rotation by `hue` degrees. The shared program lives in the program cache as
    // "hue_program".
    engine::GLProgramState* getHueGLProgramState(float hue);
    // The fragment shader of the shared program.
    static const char* colorRotationShaderBody();

    static void hueMatrix(Matrix3 out, float angle);  // angle in radians
    // Uploads the matrix, row-major storage, untransposed.
    void hueUniformCallback(engine::GLProgram* program, engine::Uniform* uniform);

    // Rotations given the sine and cosine of their angle.
    static void xRotateMat(Matrix3 out, float s, float c);
    static void yRotateMat(Matrix3 out, float s, float c);
    static void zRotateMat(Matrix3 out, float s, float c);
    // out = b × a; out may be a or b.
    static void matrixMult(const Matrix3 a, const Matrix3 b, Matrix3 out);

    // The rotation of the latest getHueGLProgramState (undefined before the first).
    const Matrix3& getMatrix() const { return matrix; }

private:
    HueManger() = default;
    ~HueManger() override = default;

    Matrix3 matrix;
};
