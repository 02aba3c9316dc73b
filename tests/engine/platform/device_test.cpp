// ctest-labels: threads
#include "engine/platform/Device.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <utility>

#include "support/common/LogCapture.h"

namespace {

using engine::Device;

// Records what reached the observer; message boxes may come from any thread.
struct Recorder {
    // Guards both lists, which the callbacks may fill from different threads.
    std::mutex mutex;
    std::vector<float> vibrations;
    std::vector<std::pair<std::string, std::string>> boxes;  // (message, title)

    // Both callbacks hold a pointer to this recorder, so it must stay alive and in place until
    // another observer is set.
    Device::Observer observer() {
        return {[this](float seconds) {
                    std::lock_guard<std::mutex> lock(mutex);
                    vibrations.push_back(seconds);
                },
                [this](const std::string& message, const std::string& title) {
                    std::lock_guard<std::mutex> lock(mutex);
                    boxes.emplace_back(message, title);
                }};
    }
};

class DeviceTest : public ::testing::Test {
protected:
    // The observer belongs to Device as a whole, so a test that stopped early must not leave its
    // own for the next.
    void TearDown() override { Device::setObserver({}); }
};

TEST_F(DeviceTest, TheObserverSeesVibrationsAndMessageBoxesFromAnyThread) {
    Recorder recorder;
    Device::setObserver(recorder.observer());
    Device::vibrate(0.5f);
    Device::showMessageBox("There is some problem in downloading the Image. Please try after some time.", "");
    std::thread host([] { Device::showMessageBox("from the host", "Host"); });
    // After the join no other thread is writing, so the lists can be read without the lock; it
    // also fixes the order of the two boxes.
    host.join();

    EXPECT_EQ(recorder.vibrations, std::vector<float>{0.5f});
    using Box = std::pair<std::string, std::string>;
    EXPECT_EQ(recorder.boxes,
              (std::vector<Box>{{"There is some problem in downloading the Image. Please try after some time.", ""},
                                {"from the host", "Host"}}));

    // With the observer taken away, the next two calls must leave the counts at 1 and 2.
    Device::setObserver({});
    Device::vibrate(1.f);
    Device::showMessageBox("unseen", "");
    EXPECT_EQ(recorder.vibrations.size(), 1u);
    EXPECT_EQ(recorder.boxes.size(), 2u);
}

// Without a screen no box is opened (it would fail or wait for a click); the log has it.
TEST_F(DeviceTest, WithoutADisplayTheMessageBoxIsOnlyLogged) {
    // SDL reads this variable when video starts, so it is set before the subsystem is.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    struct Case {
        const char* name;
        // Tells apart two ways of having no screen: video never started, and video running on a
        // driver without a display.
        bool videoUp;
    } cases[] = {{"SDL video not started", false}, {"offscreen video", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.videoUp) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
        testing_support::LogCapture logs;
        Device::showMessageBox("Please try after some time.", "Download");
        Device::vibrate(0.25f);
        // The whole log is compared, so an extra line, such as an error from trying to open a box,
        // would fail too.
        EXPECT_EQ(logs.lines(), (std::vector<std::string>{"Message box: Download: Please try after some time.",
                                                          "Vibrate: 0.25 s (no motor on this device)"}));
        // Matches the start above, so just the row that started video stops it.
        if (c.videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Quit();
}

}  // namespace
