// The desktop host opens http and https links with xdg-open, one argument, no shell. The
// desktop's browser cannot run here: a fake xdg-open first on PATH records what it was given.

#include "engine/hostglue/HostGlue.h"
#include "support/common/LogCapture.h"
#include "support/common/TempDir.h"
#include "tests/host/desktop/DesktopTestSupport.h"

namespace {

using desktop_testing::readFile;
using desktop_testing::ScopedEnvironment;
using desktop_testing::writeFile;
namespace fs = std::filesystem;

class OpenLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Writes its argument count, then each argument on a line of its own.
        writeFile(root.file("bin/xdg-open"),
                  "#!/bin/sh\n"
                  "{ echo \"$#\"; for argument in \"$@\"; do echo \"$argument\"; done; } >> \"" +
                      root.file("xdg-open.calls") + "\"\n");
        fs::permissions(root.file("bin/xdg-open"), fs::perms::owner_all);
        desktop::installDesktopHost(recorder.settings());
    }
    void TearDown() override { desktop::shutdownDesktopHost(); }

    // Opens the link and waits for the helper it started.
    void open(const std::string& link) {
        ASSERT_TRUE(engine::HostGlue::getInstance()->callStaticVoid(
            "OpenURL", "(Ljava/lang/String;)V", {link}));
        desktop::shutdownDesktopHost();
        desktop::installDesktopHost(recorder.settings());
    }

    std::string calls() const { return readFile(root.file("xdg-open.calls")); }

    testing_support::TempDir root;
    ScopedEnvironment path{"PATH", root.file("bin") + ":" + getenv("PATH")};
    desktop_testing::CallbackRecorder recorder;
    testing_support::LogCapture log;
};

TEST_F(OpenLinkTest, WebLinksReachXdgOpenAsExactlyOneArgument) {
    const std::string links[] = {
        "https://example.org/apps?maker=Verdalo",
        "HTTP://example.org/",
        "https://example.org/a?b=1&c=$(touch${IFS}" + root.file("pwned") + ");d='x'|e`id`",
    };
    std::string expected;
    for (const auto& link : links) {
        open(link);
        expected += "1\n" + link + "\n";
    }
    EXPECT_EQ(calls(), expected);
    EXPECT_FALSE(fs::exists(root.file("pwned"))) << "the link went through a shell";
}

TEST_F(OpenLinkTest, OtherLinksAreRefusedWithALogLine) {
    const char* const links[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "; rm -rf /",
        "",
        "https://",
        "https:///etc/passwd",
        "https://example.org/two words",
        "ftp://example.org/",
        "-https://example.org/",
    };
    for (const char* link : links) {
        SCOPED_TRACE(link);
        log.clear();
        open(link);
        EXPECT_EQ(log.count(std::string("OpenURL: refused \"") + link + "\""), 1);
    }
    EXPECT_FALSE(fs::exists(root.file("xdg-open.calls"))) << calls();
}

}  // namespace
