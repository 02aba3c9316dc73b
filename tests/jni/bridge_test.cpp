// The game's bridge to an Android host, on a real JVM: NativeInterface calls the static methods
// of a Java host class through the JNI glue, and Java calls back into the game through the
// exported native methods.

#include <jni.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Globals.h"
#include "engine/hostglue/HostGlue.h"
#include "engine/platform/Device.h"
#include "host/jni/JniHostGlue.h"
#include "host/jni/JniNames.h"
#include "platform/GameServices.h"
#include "platform/NativeInterface.h"
#include "support/common/LogCapture.h"

namespace {

// FindClass takes class names with slashes, not dots.
const char* const kBareHostClass = "verdalo/test/BareHost";
const char* const kImageProblem = "There is some problem in downloading the Image. Please try after some time.";

// One JVM per process, started on first use; the test's thread stays attached to it.
JNIEnv* javaEnv() {
    // The initialiser runs once, so a failed start is remembered as null too, and every later test
    // skips instead of trying again. The pointer it yields belongs to the thread that made the
    // first call; JNI forbids using it from another.
    static JNIEnv* env = [] {
        std::string classPath = std::string("-Djava.class.path=") + VERDALO_JNI_CLASS_PATH;
        std::string glue = std::string("-Dverdalo.glue.library=") + VERDALO_JNI_GLUE_LIBRARY;
        std::string checks = "-Xcheck:jni";
        // The options hold bare pointers into the three strings above, which therefore have to be
        // named locals that live until JNI_CreateJavaVM returns.
        JavaVMOption options[] = {{classPath.data(), nullptr}, {glue.data(), nullptr}, {checks.data(), nullptr}};
        // The 3 must match the number of options. JNI_FALSE makes the JVM refuse to start on an
        // option it does not recognise.
        JavaVMInitArgs arguments{JNI_VERSION_10, 3, options, JNI_FALSE};
        JavaVM* vm = nullptr;
        JNIEnv* created = nullptr;
        return JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&created), &arguments) == JNI_OK ? created : nullptr;
    }();
    return env;
}

// A Java host class, installed as the game's host glue.
class JavaHost final {
public:
    // Without a JVM, or when the class is not found, no glue is installed and _class stays null.
    // Tests therefore assert ready() before they use the other methods, which do not check for
    // null.
    explicit JavaHost(const char* classPath) : _env(javaEnv()) {
        if (!_env) return;
        _class = static_cast<jclass>(_env->FindClass(classPath));
        JavaVM* vm = nullptr;
        _env->GetJavaVM(&vm);
        if (_class) engine::HostGlue::setInstance(std::make_unique<engine::JniHostGlue>(vm, _env, _class));
    }
    ~JavaHost() {
        // The glue was built from _class, so it goes before the reference does. The reference is
        // deleted by hand because this thread does not return into a Java frame that would release
        // it.
        engine::HostGlue::setInstance(nullptr);
        if (_class) _env->DeleteLocalRef(_class);
    }
    JavaHost(const JavaHost&) = delete;
    JavaHost& operator=(const JavaHost&) = delete;

    bool ready() const { return _class && !pendingException(); }

    // The host methods called since the last time, one a line, decoded by Java.
    std::string takeCalls() {
        jmethodID method = _env->GetStaticMethodID(_class, "takeCalls", "()[B");
        // The text crosses as a byte array because JNI's own string functions use modified UTF-8,
        // in which a character such as 🌳 is not the four bytes of standard UTF-8.
        auto bytes = static_cast<jbyteArray>(_env->CallStaticObjectMethod(_class, method));
        // The exception check comes first so that a thrown exception is reported and cleared even
        // when the result is null.
        if (pendingException() || !bytes) return "(failed)";
        std::string text(static_cast<size_t>(_env->GetArrayLength(bytes)), '\0');
        _env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()), reinterpret_cast<jbyte*>(text.data()));
        _env->DeleteLocalRef(bytes);
        return text;
    }

    void setCashPath(const std::string& utf8) {
        jbyteArray bytes = _env->NewByteArray(static_cast<jsize>(utf8.size()));
        _env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(utf8.size()),
                                 reinterpret_cast<const jbyte*>(utf8.data()));
        _env->CallStaticVoidMethod(_class, _env->GetStaticMethodID(_class, "setCashPath", "([B)V"), bytes);
        _env->DeleteLocalRef(bytes);
        pendingException();
    }

    // The field must be a static boolean of the host class, as the signature "Z" demands.
    void setOutcome(const char* field, bool success) {
        _env->SetStaticBooleanField(_class, _env->GetStaticFieldID(_class, field, "Z"), success ? JNI_TRUE : JNI_FALSE);
        pendingException();
    }

    // Waits for the host's unpacking workers, which report from their own threads.
    void awaitWorkers() {
        _env->CallStaticVoidMethod(_class, _env->GetStaticMethodID(_class, "awaitWorkers", "()V"));
        pendingException();
    }

private:
    // Fails the current test and lets it go on. ExceptionDescribe also clears the exception, which
    // most JNI calls need before they may be used again.
    bool pendingException() const {
        if (!_env->ExceptionCheck()) return false;
        _env->ExceptionDescribe();
        ADD_FAILURE() << "a Java exception";
        return true;
    }

    JNIEnv* _env;
    jclass _class = nullptr;
};

class JniBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here keeps the test body from running, but TearDown still runs.
        if (!javaEnv()) GTEST_SKIP() << "no JVM can be started on this machine";
        zipFlag = 0;
        zipFailedFlag = 0;
    }
    void TearDown() override {
        zipFlag = 0;
        zipFailedFlag = 0;
        // An observer may hold references to a test's local variables, so it must not stay set for
        // the next test.
        engine::Device::setObserver({});
    }
};

TEST_F(JniBridgeTest, EveryHostMethodReachesTheJavaHostWithItsArguments) {
    JavaHost host(VERDALO_HOST_ACTIVITY_CLASS_PATH);
    ASSERT_TRUE(host.ready());
    const std::string cache = "/data/user/0/org.verdalo.app/cache/Bäume 🌳";
    const std::string link = "https://example.org/apps?maker=Verdalo&q=Bäume+🌳";
    host.setCashPath(cache);

    EXPECT_EQ(NativeInterface::getCashPath(), cache);
    NativeInterface::unzipResources(VERDALO_ARCHIVE_PASSWORD);
    // Waiting here finishes the unpacking before the next host call is made.
    host.awaitWorkers();
    NativeInterface::hideMoreButton();
    NativeInterface::OpenURL(link);
    NativeInterface::SaveImageToGallery("my_image.jpg", "fox");

    EXPECT_EQ(host.takeCalls(),
              "getCashPath\n"
              "unzipResources " VERDALO_ARCHIVE_PASSWORD
              "\n"
              "hideMoreButton\n"
              "OpenURL " +
                  link +
                  "\n"
                  "saveImageToLibrary");
}

TEST_F(JniBridgeTest, MalformedTextReachesJavaWithReplacementCharacters) {
    JavaHost host(VERDALO_HOST_ACTIVITY_CLASS_PATH);
    ASSERT_TRUE(host.ready());
    // A stray byte, a cut three-byte sequence, an encoded surrogate, an overlong slash.
    NativeInterface::OpenURL("https://example.org/\xff|\xe2\x82|\xed\xa0\x80|\xc0\xaf");
    // Each malformed byte becomes one U+FFFD, giving 1, 2, 3 and 2 of them. The bars between the
    // groups survive, so decoding resumes right after a bad sequence.
    EXPECT_EQ(host.takeCalls(),
              "OpenURL https://example.org/\uFFFD|\uFFFD\uFFFD|"
              "\uFFFD\uFFFD\uFFFD|\uFFFD\uFFFD");
}

TEST_F(JniBridgeTest, JavaReportsTheUnpackingFromItsWorkerThread) {
    JavaHost host(VERDALO_HOST_ACTIVITY_CLASS_PATH);
    ASSERT_TRUE(host.ready());
    struct Case {
        bool success;
        int zipFlag;
        int zipFailedFlag;
    } cases[] = {{true, 1, 0}, {false, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.success ? "success" : "failure");
        // Without this reset the failure case would still see zipFlag at 1 from the success case
        // before it.
        zipFlag = 0;
        zipFailedFlag = 0;
        host.setOutcome("unzipSucceeds", c.success);

        NativeInterface::unzipResources(VERDALO_ARCHIVE_PASSWORD);
        // The flags are set from a worker thread, so reading them before this wait would be a
        // race.
        host.awaitWorkers();

        EXPECT_EQ(zipFlag.load(), c.zipFlag);
        EXPECT_EQ(zipFailedFlag.load(), c.zipFailedFlag);
    }
}

TEST_F(JniBridgeTest, OnlyAFailedImageShowsTheMessageBox) {
    JavaHost host(VERDALO_HOST_ACTIVITY_CLASS_PATH);
    ASSERT_TRUE(host.ready());
    std::vector<std::pair<std::string, std::string>> boxes;
    engine::Device::Observer observer;
    observer.messageBox = [&](const std::string& message, const std::string& title) {
        boxes.emplace_back(message, title);
    };
    engine::Device::setObserver(observer);

    host.setOutcome("imageSucceeds", true);
    // The result is true in both cases: it says that the host took the request, not that the image
    // was saved. The outcome comes through takeGalleryAnswer, and has to be there as soon as the
    // call returns.
    EXPECT_TRUE(NativeInterface::SaveImageToGallery("my_image.jpg", "fox"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(takeGalleryAnswer(), GalleryAnswer::Copied);

    host.setOutcome("imageSucceeds", false);
    EXPECT_TRUE(NativeInterface::SaveImageToGallery("my_image.jpg", "fox"));
    using Box = std::pair<std::string, std::string>;
    // Comparing the whole list proves that the failure added exactly one box, with an empty title.
    EXPECT_EQ(boxes, (std::vector<Box>{{kImageProblem, ""}}));
    EXPECT_EQ(takeGalleryAnswer(), GalleryAnswer::Failed);
}

TEST_F(JniBridgeTest, AHostLackingTheMethodsMakesEveryCallASilentNoOp) {
    JavaHost host(kBareHostClass);
    // The class itself exists, so the host counts as ready; only its methods are missing.
    ASSERT_TRUE(host.ready());
    testing_support::LogCapture log;

    EXPECT_EQ(NativeInterface::getCashPath(), "");
    NativeInterface::unzipResources(VERDALO_ARCHIVE_PASSWORD);
    NativeInterface::hideMoreButton();
    EXPECT_FALSE(NativeInterface::SaveImageToGallery("my_image.jpg", "fox"));
    EXPECT_EQ(takeGalleryAnswer(), GalleryAnswer::Awaited);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    // The link is logged before the host is asked, also when the host cannot open it.
    NativeInterface::OpenURL("https://example.org/apps");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"OpenURL, str : https://example.org/apps"});
    EXPECT_EQ(zipFlag.load(), 0);
    EXPECT_EQ(zipFailedFlag.load(), 0);
}

}  // namespace
