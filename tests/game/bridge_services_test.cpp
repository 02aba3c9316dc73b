// The analytics and review-prompt services: the game reports screens through GASetScreen, and
// the built-in desktop services keep everything on the computer (log lines, a message box).

#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "platform/GameServices.h"
#include "platform/NativeInterface.h"
#include "support/common/LogCapture.h"

namespace {

// Records what the game reports; a stand-in for a platform analytics service.
class RecordingAnalytics final : public AnalyticsService {
public:
    // Only a reference is kept, and GameServices holds the service until TearDown, after the
    // test's own vector is gone. Nothing may be reported between the end of the test body and
    // TearDown.
    explicit RecordingAnalytics(std::vector<std::string>& calls) : _calls(calls) {}
    void initialise() override { _calls.push_back("initialise"); }
    void setUserProperty(const std::string& name, const std::string& value) override {
        _calls.push_back("property " + name + "=" + value);
    }
    void setCurrentScreen(const std::string& screenName, const std::string& screenClass) override {
        _calls.push_back("screen " + screenName + " | " + screenClass);
    }

private:
    std::vector<std::string>& _calls;
};

// Collects message boxes as "title: text" and captures the log, the two places where the desktop
// services leave a trace.
class GameServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Device::Observer observer;
        observer.messageBox = [this](const std::string& message, const std::string& title) {
            boxes.push_back(title + ": " + message);
        };
        engine::Device::setObserver(observer);
    }
    void TearDown() override {
        // The services outlive a single test. Others here ask for analytics() without setting one
        // and expect the desktop's, so a recorder must not stay installed.
        GameServices::setAnalytics(nullptr);
        GameServices::setReviewPrompt(nullptr);
        engine::Device::setObserver({});
    }

    std::vector<std::string> boxes;
    testing_support::LogCapture log;
};

TEST_F(GameServicesTest, TheScreenNameIsAlsoItsClass) {
    std::vector<std::string> calls;
    GameServices::setAnalytics(std::make_unique<RecordingAnalytics>(calls));
    // GASetScreen takes one string, and the service must receive it twice, as name and as class.
    NativeInterface::GASetScreen("VERDALO : MainScreen");
    EXPECT_EQ(calls, std::vector<std::string>{"screen VERDALO : MainScreen | VERDALO : MainScreen"});
}

TEST_F(GameServicesTest, TheDesktopAnalyticsOnlyWritesTheLog) {
    auto& analytics = GameServices::analytics();
    analytics.initialise();
    // An empty value must still show in the log, as a pair of quotes.
    analytics.setUserProperty("Verdalo", "");
    NativeInterface::GASetScreen("VERDALO : MainScreen");
    EXPECT_TRUE(log.contains("Analytics: user property Verdalo = \"\""));
    EXPECT_TRUE(log.contains("Analytics: screen \"VERDALO : MainScreen\""));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GameServicesTest, TheDesktopReviewPromptInvitesTheGrownUpOncePerRunUnlessAskedFor) {
    auto& prompt = GameServices::reviewPrompt();
    prompt.initialise();
    prompt.show(false);
    prompt.show(false);
    // An assertion that stops the test, since the next lines read boxes[0].
    ASSERT_EQ(boxes.size(), 1u) << "asked twice without the grown-up asking";
    // rfind with position 0 tests for a prefix; the part before the colon is the box's title.
    EXPECT_EQ(boxes[0].rfind("Rate Verdalo: ", 0), 0u);
    EXPECT_NE(boxes[0].find("rate the game"), std::string::npos);

    prompt.show(true);
    prompt.show(true);
    // Two unasked calls gave one box and two asked-for calls give one each: 1 + 2 = 3, the same
    // number as the log lines.
    EXPECT_EQ(boxes.size(), 3u) << "the grown-up's request was dropped";
    EXPECT_EQ(log.count("Review prompt: shown"), 3);
}

}  // namespace
