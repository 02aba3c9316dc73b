/*
 * Holds a set of uniform values for one program and either uploads them or describes them as
 * bytes. The setters store a value under its name together with its location, and nothing reaches
 * GL until applyUniforms runs. appendRecord walks the same values but writes them to a buffer,
 * diverting callback uploads there through GLProgram's recorder.
 */
#include "engine/render/GLProgramState.h"

#include <GLES2/gl2.h>

#include <map>

#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"

namespace engine {

namespace {

// Copies the raw memory of the value, so it suits plain data only. An array is taken by reference
// and copied whole.
template <typename T>
void appendBytes(std::vector<uint8_t>& out, const T& value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

}  // namespace

GLProgramState* GLProgramState::create(GLProgram* program) {
    static uint64_t serials = 0;
    if (!program) return nullptr;
    GLProgramState* state = createWith(new GLProgramState());
    state->_program = program;
    // Serials start at 1 and are not reused, so records of two states differ even if their values
    // are equal.
    state->_serial = ++serials;
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    // Callers with the same program get the same state, so a uniform set on it changes what all of
    // them draw.
    return GLProgramCache::getInstance()->getSharedState(program);
}

GLProgramState::~GLProgramState() = default;

// Creates the entry if the name is new. A uniform the program lacks keeps its value with location
// -1, and applyUniforms skips it.
Uniform* GLProgramState::uniformFor(const std::string& name) {
    Value& value = _values[name];
    value.uniform.name = name;
    value.uniform.location = _program->getUniformLocation(name);
    return &value.uniform;
}

void GLProgramState::setUniformFloat(const std::string& name, float v) {
    uniformFor(name);
    Value& value = _values[name];
    value.kind = Value::Kind::Float;
    value.data[0] = v;
}

void GLProgramState::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
    uniformFor(name);
    Value& value = _values[name];
    value.kind = Value::Kind::Vec4;
    value.data[0] = x;
    value.data[1] = y;
    value.data[2] = z;
    value.data[3] = w;
}

void GLProgramState::setUniformMat3(const std::string& name, const float* values9) {
    uniformFor(name);
    Value& value = _values[name];
    value.kind = Value::Kind::Mat3;
    // Copied, so the caller's array need not outlive the call. The upload does not transpose, so
    // the nine values are read column by column.
    for (int i = 0; i < 9; ++i) value.data[i] = values9[i];
}

void GLProgramState::setUniformCallback(const std::string& name, UniformCallback callback) {
    uniformFor(name);
    Value& value = _values[name];
    value.kind = Value::Kind::Callback;
    value.callback = std::move(callback);
}

// The glUniform calls write to whichever program is in use, so this state's program must be made
// current first.
void GLProgramState::applyUniforms() {
    for (auto& entry : _values) {
        Value& value = entry.second;
        if (value.uniform.location < 0) continue;
        switch (value.kind) {
        case Value::Kind::Float: glUniform1f(value.uniform.location, value.data[0]); break;
        case Value::Kind::Vec4: glUniform4fv(value.uniform.location, 1, value.data); break;
        case Value::Kind::Mat3: glUniformMatrix3fv(value.uniform.location, 1, GL_FALSE, value.data); break;
        case Value::Kind::Callback:
            if (value.callback) value.callback(_program.get(), &value.uniform);
            break;
        }
    }
}

void GLProgramState::appendRecord(std::vector<uint8_t>& out) {
    appendBytes(out, _serial);
    appendBytes(out, _program->getProgram());
    for (auto& entry : _values) {
        Value& value = entry.second;
        appendBytes(out, value.uniform.location);
        appendBytes(out, value.kind);
        if (value.kind != Value::Kind::Callback) {
            appendBytes(out, value.data);
        } else if (value.callback) {
            // The recorder is set just around the callback. A callback has to upload through
            // GLProgram::setUniformMatrix3 to be recorded; a direct glUniform call would go to GL
            // and leave no bytes here.
            GLProgram::setUniformRecorder(&out);
            value.callback(_program.get(), &value.uniform);
            GLProgram::setUniformRecorder(nullptr);
        }
    }
}

}  // namespace engine
