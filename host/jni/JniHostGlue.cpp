/*
 * Calls static methods of one Java class, passing UTF-8 strings in and optionally taking one back.
 * Both public entry points go through call(), which checks the signature against the argument
 * count before touching the VM, gets a JNIEnv for the current thread, finds the method, converts
 * the arguments, invokes it and clears what Java threw. The calls share only the VM pointer and
 * the global class reference, which the constructor makes with its caller's env and the destructor
 * deletes through a ThreadEnv.
 */
#include "host/jni/JniHostGlue.h"

#include "engine/base/Log.h"

namespace engine {

namespace {

const std::string kStringType = "Ljava/lang/String;";

// The JNIEnv of this thread; a thread the VM does not know is attached for the object's life.
class ThreadEnv final {
public:
    explicit ThreadEnv(JavaVM* vm) : _vm(vm) {
        // A thread the VM already knows lends its env and stays attached afterwards. Any result
        // other than JNI_OK or JNI_EDETACHED, such as an unsupported version, leaves get() null.
        jint state = vm->GetEnv(reinterpret_cast<void**>(&_env), JNI_VERSION_1_6);
        if (state == JNI_EDETACHED) {
#ifdef __ANDROID__
            // Android's jni.h declares this parameter as JNIEnv**, the desktop JDK's as void**,
            // hence the two spellings.
            _attached = vm->AttachCurrentThread(&_env, nullptr) == JNI_OK;
#else
            _attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&_env), nullptr) == JNI_OK;
#endif
            if (!_attached) _env = nullptr;
        } else if (state != JNI_OK) {
            _env = nullptr;
        }
    }
    ~ThreadEnv() {
        // Detaches only what this object attached: a thread that came in from Java still needs its
        // env after the call.
        if (_attached) _vm->DetachCurrentThread();
    }
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;

    JNIEnv* get() const { return _env; }

private:
    JavaVM* _vm;
    JNIEnv* _env = nullptr;
    bool _attached = false;
};

// The number of parameters of a signature "(<strings>)<returnType>" whose parameters are all
// strings; -1 for any other signature.
int stringParameterCount(const std::string& signature, const std::string& returnType) {
    // The check for "(" also guarantees that position 1 is within the string, as compare throws
    // when it starts past the end.
    if (signature.empty() || signature[0] != '(') return -1;
    size_t at = 1;
    int count = 0;
    // For "(Ljava/lang/String;Ljava/lang/String;)V" the position goes 1, 19, 37 and the count
    // reaches 2; the remaining ")V" must then match to the very end.
    while (signature.compare(at, kStringType.size(), kStringType) == 0) {
        at += kStringType.size();
        ++count;
    }
    if (signature.compare(at, std::string::npos, ")" + returnType) != 0) return -1;
    return count;
}

void appendUtf16(std::u16string& out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    // Splits a code point above U+FFFF into a surrogate pair: U+1F600 leaves 0xF600, whose upper
    // ten bits give 0xD83D and lower ten 0xDE00.
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

// Malformed UTF-8 becomes U+FFFD, one per bad byte.
std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits tell the sequence length; 0 marks a byte that cannot start one,
        // such as a stray continuation byte.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t codePoint = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // A sequence cut off by the end of the text is rejected here, which also keeps the loop
        // below from reading past it.
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Smallest code point each length may encode, indexed by length, to reject overlong forms:
        // C0 80 decodes to 0, below 0x80, and so yields two U+FFFD.
        static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && codePoint >= kSmallest[length] && codePoint <= 0x10FFFF &&
                (codePoint < 0xD800 || codePoint > 0xDFFF);
        appendUtf16(out, valid ? codePoint : U'\uFFFD');
        // After a bad sequence only one byte is skipped, so a good character behind it survives:
        // C3 41 becomes U+FFFD and then "A".
        i += valid ? length : 1;
    }
    return out;
}

// Expects a code point that is no surrogate, which utf16ToUtf8 ensures. U+20AC takes the
// three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// A lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(const jchar* text, jsize length) {
    std::string out;
    for (jsize i = 0; i < length; ++i) {
        char32_t unit = text[i];
        bool high = unit >= 0xD800 && unit <= 0xDBFF;
        // The bounds test comes first so that a high surrogate at the very end is treated as lone.
        // D83D DE00 joins to 0x10000 + 0xF400 + 0x200 = U+1F600.
        if (high && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            appendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? U'\uFFFD' : unit);
        }
    }
    return out;
}

// Returns a local reference the caller must delete, or null with a Java exception pending.
// NewString takes UTF-16 and a length, whereas NewStringUTF would expect the JNI's modified UTF-8.
jstring newJavaString(JNIEnv* env, const std::string& text) {
    std::u16string units = utf8ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string fromJavaString(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jchar* units = env->GetStringChars(text, nullptr);
    // Null here means the VM could not provide the characters; call() clears the exception that
    // leaves behind.
    if (!units) return {};
    std::string out = utf16ToUtf8(units, env->GetStringLength(text));
    env->ReleaseStringChars(text, units);
    return out;
}

}  // namespace

// The jclass passed in may be a local reference, valid only in its own thread and native call, so
// a global one is kept.
JniHostGlue::JniHostGlue(JavaVM* vm, JNIEnv* env, jclass hostClass)
    : _vm(vm), _hostClass(static_cast<jclass>(env->NewGlobalRef(hostClass))) {}

JniHostGlue::~JniHostGlue() {
    ThreadEnv env(_vm);
    if (env.get() && _hostClass) env.get()->DeleteGlobalRef(_hostClass);
}

bool JniHostGlue::callStaticVoid(const std::string& method, const std::string& signature,
                                 const std::vector<std::string>& stringArgs) {
    return call(method, signature, stringArgs, nullptr);
}

bool JniHostGlue::callStaticString(const std::string& method, const std::string& signature,
                                   const std::vector<std::string>& stringArgs, std::string& result) {
    return call(method, signature, stringArgs, &result);
}

bool JniHostGlue::call(const std::string& method, const std::string& signature,
                       const std::vector<std::string>& stringArgs, std::string* result) {
    // Whether a result is wanted decides the return type the signature must end with: a string or
    // void.
    int parameters = stringParameterCount(signature, result ? kStringType : "V");
    ENGINE_ASSERT(parameters == static_cast<int>(stringArgs.size()),
                  "host method signature does not match its string arguments");
    // A malformed signature counts as -1, which equals no argument count, so it is turned away
    // here too.
    if (parameters != static_cast<int>(stringArgs.size())) return false;
    // Lives to the end of the function, because a detach would invalidate env while local
    // references are still being deleted.
    ThreadEnv threadEnv(_vm);
    JNIEnv* env = threadEnv.get();
    if (!env || !_hostClass) return false;

    jmethodID id = env->GetStaticMethodID(_hostClass, method.c_str(), signature.c_str());
    if (!id) {
        env->ExceptionClear();  // NoSuchMethodError: the host lacks the method
        return false;
    }
    // The values start zeroed, so the cleanup loop can tell the arguments that were never made.
    std::vector<jvalue> values(stringArgs.size());
    bool argumentsMade = true;
    // Stops at the first failed string, since making another with an exception pending is not
    // allowed in the JNI.
    for (size_t i = 0; i < stringArgs.size() && argumentsMade; ++i) {
        values[i].l = newJavaString(env, stringArgs[i]);
        argumentsMade = values[i].l != nullptr;
    }
    if (argumentsMade) {
        if (result) {
            auto returned = static_cast<jstring>(env->CallStaticObjectMethodA(_hostClass, id, values.data()));
            *result = env->ExceptionCheck() ? std::string() : fromJavaString(env, returned);
            if (returned) env->DeleteLocalRef(returned);
        } else {
            env->CallStaticVoidMethodA(_hostClass, id, values.data());
        }
    }
    // Catches exceptions from making the arguments, from the method itself and from reading its
    // result; left pending, one would upset the thread's next JNI call.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        log("host method %s failed with a Java exception", method.c_str());
    }
    // Deleted by hand because a thread that stays attached may not return to Java soon, and its
    // local references would pile up.
    for (auto& value : values)
        if (value.l) env->DeleteLocalRef(value.l);
    // True means the method was invoked, even if it threw, in which case a requested result is
    // empty. On false the caller's result is untouched.
    return argumentsMade;
}

}  // namespace engine
