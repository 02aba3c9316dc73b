#pragma once
// The host glue of the Android host: static methods of the host activity class, called through
// the JNI. Strings cross as UTF-16, so any Unicode text arrives whole.

#include <jni.h>

#include "engine/hostglue/HostGlue.h"

namespace engine {

class JniHostGlue final : public HostGlue {
public:
    // env belongs to the calling thread; the glue keeps a global reference to hostClass and may
    // be called from any thread afterwards (a thread not yet attached is attached for the call).
    JniHostGlue(JavaVM* vm, JNIEnv* env, jclass hostClass);
    ~JniHostGlue() override;
    JniHostGlue(const JniHostGlue&) = delete;
    JniHostGlue& operator=(const JniHostGlue&) = delete;

    bool callStaticVoid(const std::string& method, const std::string& signature,
                        const std::vector<std::string>& stringArgs) override;
    bool callStaticString(const std::string& method, const std::string& signature,
                          const std::vector<std::string>& stringArgs, std::string& result) override;

private:
    bool call(const std::string& method, const std::string& signature, const std::vector<std::string>& stringArgs,
              std::string* result);

    JavaVM* _vm;
    jclass _hostClass;
};

}  // namespace engine
