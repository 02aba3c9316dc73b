#pragma once
// A program with the values of its uniforms. Uniform callbacks are called at every draw, so a
// state can draw with values that change after it was made.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class GLProgram;

struct Uniform {
    std::string name;
    int location = -1;
};

class GLProgramState final : public Ref {
public:
    using UniformCallback = std::function<void(GLProgram*, Uniform*)>;

    static GLProgramState* create(GLProgram* program);
    // The shared state of a program without uniforms of its own (one per program).
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);

    GLProgram* getGLProgram() const { return _program.get(); }
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);
    void setUniformMat3(const std::string& name, const float* values9);
    // The callback uploads through GLProgram's setters (GLProgram::setUniformMatrix3), so that the
    // renderer can tell from its values whether a frame would look as the last one.
    void setUniformCallback(const std::string& name, UniformCallback callback);

    // States with the same non-null key draw identically (they read one shared source for their
    // uniforms), so their quads may share one draw call.
    void setBatchKey(const void* key) { _batchKey = key; }
    const void* getBatchKey() const { return _batchKey; }

    // Uploads the uniform values and runs the callbacks; the program must be in use.
    void applyUniforms();
    // Appends what this state draws with: the program and every uniform value, the callbacks'
    // values as they would be uploaded now. Equal bytes, equal drawing.
    void appendRecord(std::vector<uint8_t>& out);

private:
    GLProgramState() = default;
    ~GLProgramState() override;
    Uniform* uniformFor(const std::string& name);

    struct Value {
        enum class Kind { Float, Vec4, Mat3, Callback } kind = Kind::Float;
        float data[9] = {};
        UniformCallback callback;
        Uniform uniform;
    };
    RefPtr<GLProgram> _program;
    uint64_t _serial = 0;  // tells states apart whose uniforms look alike but may diverge
    std::map<std::string, Value> _values;
    const void* _batchKey = nullptr;
};

}  // namespace engine
