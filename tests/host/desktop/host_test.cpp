// The desktop host answers the game's host methods under their exact names and signatures.

#include "engine/hostglue/HostGlue.h"
#include "support/common/TempDir.h"
#include "tests/host/desktop/DesktopTestSupport.h"

namespace {

using desktop_testing::ScopedEnvironment;

// Calls the installed host the way the game does, through HostGlue with a method name, a JNI-style
// signature and a list of arguments. The returned bool tells whether a method answered, and a
// string result comes back through the last parameter. The fixture installs the host before each
// test body, so variables set inside a test take effect only because the host reads them when it
// is called.
class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override { desktop::installDesktopHost(recorder.settings()); }
    void TearDown() override { desktop::shutdownDesktopHost(); }

    static std::string cashPath() {
        // A starting value that no case expects, so a method that claims to answer but leaves the
        // string alone is noticed.
        std::string path = "untouched";
        EXPECT_TRUE(engine::HostGlue::getInstance()->callStaticString("getCashPath", "()Ljava/lang/String;", {}, path));
        return path;
    }

    testing_support::TempDir root;
    desktop_testing::CallbackRecorder recorder;
};

TEST_F(DesktopHostTest, CashPathFollowsTheCacheHomeOfTheUser) {
    ScopedEnvironment home{"HOME", root.file("home")};
    // An unset, empty or relative XDG_CACHE_HOME counts as none, and the path falls back to .cache
    // below the home folder.
    struct Case {
        std::optional<std::string> cacheHome;
        std::string expected;
    } cases[] = {
        {root.file("cache"), root.file("cache") + "/verdalo"},
        {std::nullopt, root.file("home") + "/.cache/verdalo"},
        {std::string(""), root.file("home") + "/.cache/verdalo"},
        {std::string("relative/cache"), root.file("home") + "/.cache/verdalo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cacheHome.value_or("(unset)"));
        ScopedEnvironment cacheHome{"XDG_CACHE_HOME", c.cacheHome};
        EXPECT_EQ(cashPath(), c.expected);
    }
}

TEST_F(DesktopHostTest, EveryHostMethodAnswersOnlyUnderItsSignature) {
    auto* glue = engine::HostGlue::getInstance();
    std::string ignored;
    EXPECT_TRUE(glue->callStaticVoid("hideMoreButton", "()V", {}));
    EXPECT_FALSE(glue->callStaticVoid("hideMoreButton", "(Ljava/lang/String;)V", {"x"}));
    EXPECT_FALSE(glue->callStaticString("getCashPath", "()V", {}, ignored));
    EXPECT_FALSE(glue->callStaticVoid("OpenURL", "()V", {}));
    EXPECT_FALSE(glue->callStaticVoid("unzipResources", "()V", {}));
    EXPECT_FALSE(glue->callStaticVoid("SaveImageToGallery", "()V", {}));
    EXPECT_FALSE(glue->callStaticVoid("showAds", "()V", {}));

    // TearDown shuts the host down once more after this, so a second shutdown has to be harmless.
    desktop::shutdownDesktopHost();
    EXPECT_FALSE(engine::HostGlue::getInstance()->callStaticVoid("hideMoreButton", "()V", {}))
        << "the host's methods outlived it";
}

}  // namespace
