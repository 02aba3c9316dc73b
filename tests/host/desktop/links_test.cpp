// The desktop host opens http and https links with xdg-open, one argument, no shell, and tells the
// grown-up when the page could not be opened. The desktop's browser cannot run here: a fake
// xdg-open first on PATH records what it was given and ends with the status a test sets.
// ctest-labels: threads

#include <mutex>

#include "engine/hostglue/HostGlue.h"
#include "engine/platform/Device.h"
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
        writeFakeXdgOpen(0);
        engine::Device::Observer observer;
        observer.messageBox = [this](const std::string& message, const std::string& title) {
            std::lock_guard<std::mutex> lock(boxesMutex);
            boxes.push_back(title + ": " + message);
        };
        engine::Device::setObserver(observer);
        desktop::installDesktopHost(recorder.settings());
    }
    void TearDown() override {
        desktop::shutdownDesktopHost();
        engine::Device::setObserver({});
    }

    // Writes its argument count, then each argument on a line of its own, and ends with `status`.
    void writeFakeXdgOpen(int status) {
        writeFile(root.file("bin/xdg-open"),
                  "#!/bin/sh\n"
                  "{ echo \"$#\"; for argument in \"$@\"; do echo \"$argument\"; done; } >> \"" +
                      root.file("xdg-open.calls") + "\"\nexit " + std::to_string(status) + "\n");
        fs::permissions(root.file("bin/xdg-open"), fs::perms::owner_all);
    }

    std::vector<std::string> messageBoxes() {
        std::lock_guard<std::mutex> lock(boxesMutex);
        return boxes;
    }

    // Opens the link and waits for the helper it started.
    void open(const std::string& link) {
        ASSERT_TRUE(engine::HostGlue::getInstance()->callStaticVoid("OpenURL", "(Ljava/lang/String;)V", {link}));
        desktop::shutdownDesktopHost();
        desktop::installDesktopHost(recorder.settings());
    }

    std::string calls() const { return readFile(root.file("xdg-open.calls")); }

    testing_support::TempDir root;
    ScopedEnvironment path{"PATH", root.file("bin") + ":" + getenv("PATH")};
    desktop_testing::CallbackRecorder recorder;
    testing_support::LogCapture log;
    std::mutex boxesMutex;
    std::vector<std::string> boxes;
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
    EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front();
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
    EXPECT_TRUE(messageBoxes().empty()) << "a refused link is the game's fault, not the grown-up's";
}

TEST_F(OpenLinkTest, APageThatCannotBeOpenedIsToldInTheMessageBox) {
    const std::string link = "https://example.org/apps";
    const std::string box = "More apps: The page could not be opened. Please check that a web browser is installed.";
    struct Case {
        const char* what;
        int status;          // of the fake xdg-open; -1: there is none on PATH
        const char* logged;  // the log line that says why
    } cases[] = {
        {"xdg-open finds no browser", 3, "OpenURL: xdg-open ended with status 3"},
        {"xdg-open fails at once", 1, "OpenURL: xdg-open ended with status 1"},
        {"xdg-open is not installed", -1, "OpenURL: cannot start xdg-open: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        {
            std::lock_guard<std::mutex> lock(boxesMutex);
            boxes.clear();
        }
        fs::remove(root.file("xdg-open.calls"));
        if (c.status >= 0) writeFakeXdgOpen(c.status);
        ScopedEnvironment onlyOurs{"PATH", c.status >= 0 ? root.file("bin") : root.file("empty")};

        open(link);

        EXPECT_EQ(messageBoxes(), std::vector<std::string>{box});
        EXPECT_EQ(log.count(c.logged), 1) << c.logged;
        if (c.status >= 0) {
            EXPECT_EQ(calls(), "1\n" + link + "\n");
        }
    }
}

}  // namespace
