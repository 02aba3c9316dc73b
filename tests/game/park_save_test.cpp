// Saving the park: the picture of the park as it is on screen with the title and the bottom strip
// laid over it, written as "my_image.jpg" at the window's size, handed to the desktop gallery, the
// celebration once the gallery has it, and only the error when the picture did not make it.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DesignFrame.h"
#include "GameConstants.h"
#include "Globals.h"
#include "engine/app/TouchInput.h"
#include "engine/hostglue/HostGlue.h"
#include "engine/image/Image.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Slider.h"
#include "host/desktop/DesktopHost.h"
#include "park/PanZoomLayer.h"
#include "park/PlayArea.h"
#include "platform/NativeInterface.h"
#include "screens/SavePopup.h"
#include "support/Harness.h"
#include "support/Pixels.h"
#include "support/Screens.h"

using testing_support::Harness;
namespace fs = std::filesystem;

namespace {

using testing_support::colourDistance;
using testing_support::screenIfRunning;

using testing_support::onScreen;
using testing_support::runningScreen;

const char* const kProblemMessage = "There is some problem in downloading the Image. Please try after some time.";

engine::Color4B imagePixel(const engine::Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    return engine::Color4B(p[0], p[1], p[2], p[3]);
}

// An opaque spot of one colour in a picture (x, y in its pixels, rows top to bottom).
bool isSolidSpot(const engine::Image& image, int x, int y, int radius) {
    const engine::Color4B centre = imagePixel(image, x, y);
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const engine::Color4B p = imagePixel(image, x + dx, y + dy);
            if (p.a != 255 || colourDistance(p, centre) > 16) return false;
        }
    return true;
}

// An overlay picture as it lies on the window: where its pixel lands, given its anchor corner.
struct Overlay {
    const char* file;
    std::function<engine::Vec2(float x, float y)> toWindow;  // picture pixel -> window point
    float windowPixelsPerPicturePixel;
    // Pixels of the picture, from its top left, where the game writes words in the family's
    // language over it: they are not the file's.
    engine::Rect words;
};

struct Spot {
    engine::Vec2 window;
    engine::Color4B colour;
};

// Solid spots of the overlay whose colour differs clearly from the park under them, so that the
// picture can only match them if the overlay was drawn over the park.
std::vector<Spot> telltaleSpots(const Overlay& overlay, const engine::Image& park) {
    const engine::Image picture =
        engine::loadImageFile(engine::FileUtils::getInstance()->fullPathForFilename(overlay.file));
    std::vector<Spot> spots;
    if (picture.empty()) return spots;
    // Wide enough to stay inside one colour through the JPEG's 16-pixel blocks.
    const int radius = std::max(3, int(std::ceil(3 / overlay.windowPixelsPerPicturePixel)));
    for (int y = radius; y < picture.height - radius; y += 7)
        for (int x = radius; x < picture.width - radius; x += 7) {
            if (!isSolidSpot(picture, x, y, radius) || overlay.words.containsPoint(engine::Vec2(x, y))) continue;
            const engine::Vec2 window = overlay.toWindow(x + 0.5f, y + 0.5f);
            const engine::Color4B colour = imagePixel(picture, x, y);
            if (colourDistance(colour, Harness::pixelAt(park, window)) > 80) spots.push_back({window, colour});
        }
    return spots;
}

// "title.png" with its top-left corner at the window's top-left corner, at half the width factor.
Overlay titleOverlay() {
    const float scale = 0.5f * Xfactor();
    return {"title.png", [=](float x, float y) { return engine::Vec2(x * scale, 768 * Yfactor() - y * scale); }, scale};
}

Overlay bottomOverlay() {
    // "share_bg_bottom.png" is 1024 x 96, its bottom centre at the window's bottom centre.
    return {
        "share_bg_bottom.png",
        [](float x, float y) { return engine::Vec2(512 * Xfactor() + (x - 512) * Xfactor(), (96 - y) * Yfactor()); },
        std::min(Xfactor(), Yfactor()), engine::Rect(62, 42 - 8, 900, 44 + 16)};
}

// Share of the points of the park's middle (clear of the toolbar, the overlays and the open
// picker panel) where the picture shows what the screen shows; the scenery moves a little
// between the two.
float shareOfParkShown(const engine::Image& picture, const engine::Image& screen) {
    int same = 0, all = 0;
    const engine::Size window(float(screen.width), float(screen.height));
    for (float fy = 0.2f; fy <= 0.78f; fy += 0.04f)
        for (float fx = 0.35f; fx <= 0.83f; fx += 0.04f) {
            const engine::Vec2 p(fx * window.width, fy * window.height);
            ++all;
            if (colourDistance(Harness::pixelAt(picture, p), Harness::pixelAt(screen, p)) <= 40) ++same;
        }
    return float(same) / float(all);
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ParkSave : public ::testing::Test {
public:
    std::unique_ptr<Harness> harness;
    PlayArea* park = nullptr;
    std::vector<std::string> messageBoxes;

    void start(engine::Size window) {
        harness = std::make_unique<Harness>(window);
        harness->drawOneFrameIn(Harness::kScreenTestDrawing);
        desktop::installDesktopHost({nullptr, nativeImageDownloaded, "", ""});
        engine::Device::setObserver({nullptr, [this](const std::string& message, const std::string& title) {
                                         messageBoxes.push_back(message + "|" + title);
                                     }});
        AgeGroup = 5;
        engine::UserDefault::getInstance()->setBoolForKey("ShowHInt", true);
        harness->run(PlayArea::createScene());
        park = &runningScreen<PlayArea>();
        harness->tap(onScreen(park->getSettingsItem()));
        harness->advance(1.2f);  // the toolbar has unfolded
    }

    void TearDown() override { finish(); }

    void finish() {
        engine::Device::setObserver({});
        desktop::shutdownDesktopHost();
        AgeGroup = 2;
        harness.reset();
    }

    std::string picturePath() const { return harness->writablePath() + "my_image.jpg"; }
    fs::path gallery() const { return fs::path(harness->home().file("Pictures")) / "Verdalo"; }

    // Taps save and lets the picture be written and handed over.
    void save() {
        harness->tap(onScreen(park->getSaveItem()));
        harness->step(2);
    }

    void closePopup() {
        auto* popup = dynamic_cast<SavePopup*>(park->getChildByTag(kParkPopupTag));
        ASSERT_NE(popup, nullptr);
        harness->tap(onScreen(popup->closeItem()));
        harness->step();
        ASSERT_EQ(park->getChildByTag(kParkPopupTag), nullptr);
    }

    void zoomIn() {
        harness->touchDown({412, 300}, 0);
        harness->touchDown({612, 300}, 1);
        harness->step();
        harness->input().move({{0, {362, 300}}, {1, {662, 300}}});
        harness->step();
        harness->touchUp({362, 300}, 0);
        harness->touchUp({662, 300}, 1);
        harness->step();
    }
};

TEST_F(ParkSave, ThePictureIsTheParkOnScreenUnderTheTitleAndTheBottomStrip) {
    const engine::Size windows[] = {engine::Size(1024, 768), engine::Size(960, 640)};
    for (const engine::Size& window : windows) {
        const std::string what = std::to_string(int(window.width)) + "x" + std::to_string(int(window.height));
        start(window);
        park->openPicker(20);
        harness->advance(0.6f);
        zoomIn();
        ASSERT_GT(park->getPanZoomLayer()->getScale(), 1.0f) << what;
        harness->logs().clear();
        harness->audio().clear();

        const engine::Image screen = harness->screenshot();
        harness->tap(onScreen(park->getSaveItem()));
        // Nothing celebrates before the gallery has the picture.
        EXPECT_EQ(park->getChildByTag(kParkPopupTag), nullptr) << what;
        EXPECT_EQ(harness->audio().effectFiles(), std::vector<std::string>{"btn.mp3"}) << what;
        harness->step(2);
        ASSERT_NE(dynamic_cast<SavePopup*>(park->getChildByTag(kParkPopupTag)), nullptr) << what;
        EXPECT_EQ(park->getChildByTag(kParkPopupTag)->getLocalZOrder(), 1111) << what;
        const std::vector<std::string> effects = harness->audio().effectFiles();
        EXPECT_NE(std::find(effects.begin(), effects.end(), "popup_in.mp3"), effects.end()) << what;

        const engine::Image picture = engine::loadImageFile(picturePath());
        ASSERT_FALSE(picture.empty()) << what;
        EXPECT_EQ(picture.width, int(window.width)) << what;
        EXPECT_EQ(picture.height, int(window.height)) << what;
        EXPECT_GE(shareOfParkShown(picture, screen), 0.9f) << what;
        for (const Overlay& overlay : {titleOverlay(), bottomOverlay()}) {
            const std::vector<Spot> spots = telltaleSpots(overlay, screen);
            EXPECT_GE(spots.size(), 3u) << what << " " << overlay.file;
            for (const Spot& spot : spots)
                EXPECT_LE(colourDistance(Harness::pixelAt(picture, spot.window), spot.colour), 40)
                    << what << " " << overlay.file << " at " << spot.window.x << "," << spot.window.y;
        }
        // The overlays were there for the picture only.
        for (const engine::Node* child : park->getChildren()) EXPECT_NE(child->getLocalZOrder(), 5000) << what;

        EXPECT_TRUE(harness->logs().contains("filepath : " + picturePath())) << what;
        EXPECT_EQ(filesIn(gallery()).size(), 1u) << what;
        EXPECT_TRUE(messageBoxes.empty()) << what;
        // The picker went out of the window at once.
        EXPECT_FALSE(park->isPickerOpen()) << what;
        EXPECT_EQ(park->getPanelLayer()->getNumberOfRunningActions(), 0u) << what;
        EXPECT_GE(testing_support::windowBox(park->getSidePanel()).getMinX(), window.width) << what;
        EXPECT_LE(testing_support::windowBox(park->getHueSlider()).getMaxX(), 0) << what;
        finish();
    }
}

TEST_F(ParkSave, SavingAgainOverwritesThePictureAndTheGalleryKeepsBoth) {
    start(engine::Size(1024, 768));
    save();
    const auto firstWrite = fs::last_write_time(picturePath());
    closePopup();
    zoomIn();  // the second picture shows another view of the park
    const engine::Image screen = harness->screenshot();
    save();

    EXPECT_NE(park->getChildByTag(kParkPopupTag), nullptr);
    EXPECT_GE(fs::last_write_time(picturePath()), firstWrite);
    EXPECT_GE(shareOfParkShown(engine::loadImageFile(picturePath()), screen), 0.9f);
    std::vector<std::string> pictures;
    for (const std::string& name : filesIn(harness->writablePath()))
        if (name.find("my_image") != std::string::npos) pictures.push_back(name);
    EXPECT_EQ(pictures, std::vector<std::string>{"my_image.jpg"});  // no temporary file left behind
    EXPECT_EQ(filesIn(gallery()).size(), 2u);
    EXPECT_EQ(harness->logs().count("filepath : "), 2);
    EXPECT_TRUE(messageBoxes.empty());
}

bool playedAny(const std::vector<std::string>& effects, std::initializer_list<const char*> files) {
    return std::any_of(files.begin(), files.end(), [&](const char* file) {
        return std::find(effects.begin(), effects.end(), file) != effects.end();
    });
}

TEST_F(ParkSave, APictureThatIsNotKeptShowsOnlyTheError) {
    struct Failure {
        const char* name;
        std::function<void(ParkSave&)> arrange, clear;
        bool pictureWritten;
    };
    const Failure failures[] = {
        // A folder where the picture should go: the finished picture cannot be renamed into place.
        {"picture cannot be written", [](ParkSave& t) { fs::create_directories(t.picturePath()); },
         [](ParkSave& t) { fs::remove(t.picturePath()); }, false},
        // A file where the gallery's album should go: the host's copy fails.
        {"gallery copy fails", [](ParkSave& t) { std::ofstream(t.gallery()) << "in the way"; },
         [](ParkSave& t) { fs::remove(t.gallery()); }, true},
    };
    for (const Failure& failure : failures) {
        start(engine::Size(640, 480));
        failure.arrange(*this);
        harness->logs().clear();
        harness->audio().clear();
        save();
        harness->step(2);

        EXPECT_EQ(messageBoxes, std::vector<std::string>{std::string(kProblemMessage) + "|"}) << failure.name;
        EXPECT_EQ(park->getChildByTag(kParkPopupTag), nullptr) << failure.name;
        EXPECT_EQ(harness->audio().effectFiles(), std::vector<std::string>{"btn.mp3"}) << failure.name;
        EXPECT_EQ(harness->logs().contains("filepath : "), failure.pictureWritten) << failure.name;
        EXPECT_EQ(fs::is_regular_file(picturePath()), failure.pictureWritten) << failure.name;
        EXPECT_FALSE(fs::is_directory(gallery()) && !filesIn(gallery()).empty()) << failure.name;

        // The park goes on: the toolbar answers, and once the way is clear a save celebrates.
        harness->tap(onScreen(park->getSettingsItem()));
        EXPECT_FALSE(park->isToolbarOpen()) << failure.name;
        harness->advance(1.2f);
        harness->tap(onScreen(park->getSettingsItem()));
        harness->advance(1.2f);
        failure.clear(*this);
        messageBoxes.clear();
        save();
        EXPECT_NE(dynamic_cast<SavePopup*>(park->getChildByTag(kParkPopupTag)), nullptr) << failure.name;
        EXPECT_EQ(filesIn(gallery()).size(), 1u) << failure.name;
        EXPECT_TRUE(messageBoxes.empty()) << failure.name;
        finish();
    }
}

// A phone's gallery answers later, from a thread of its own; here a recording stand-in for it
// answers when the test says so.
TEST_F(ParkSave, TheCelebrationWaitsForTheGallerysAnswerAndASecondSaveWaitsForTheFirst) {
    struct Case {
        const char* name;
        std::optional<bool> answer;  // none: the host has no gallery at all
        bool leaveFirst;             // back to the title before the answer comes
        bool celebrates;
    };
    const Case cases[] = {
        {"copied", true, false, true},
        {"copy failed", false, false, false},
        {"copied after the player left", true, true, false},
        {"no gallery on this host", std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        start(engine::Size(640, 480));
        int galleryCalls = 0;
        auto glue = std::make_unique<engine::InProcessHostGlue>();
        if (c.answer) glue->registerVoid("saveImageToLibrary", "()V", [&](const auto&) { ++galleryCalls; });
        engine::HostGlue::setInstance(std::move(glue));
        harness->audio().clear();

        save();
        harness->step(5);
        EXPECT_TRUE(fs::is_regular_file(picturePath())) << c.name;
        EXPECT_EQ(galleryCalls, c.answer ? 1 : 0) << c.name;
        EXPECT_EQ(park->getChildByTag(kParkPopupTag), nullptr) << c.name;
        // While the first picture is on its way, another tap on save is dropped silently.
        harness->audio().clear();
        harness->tap(onScreen(park->getSaveItem()));
        harness->step(3);
        EXPECT_EQ(galleryCalls, c.answer ? 1 : 0) << c.name;
        EXPECT_EQ(harness->audio().effectFiles().empty(), c.answer.has_value()) << c.name;
        if (!c.answer) {
            // Nothing was waited for: the second tap saved again, and still nothing celebrates.
            EXPECT_EQ(park->getChildByTag(kParkPopupTag), nullptr) << c.name;
            EXPECT_TRUE(messageBoxes.empty()) << c.name;
            finish();
            continue;
        }
        if (c.leaveFirst) {
            harness->tap(onScreen(park->getBackItem()));
            harness->advance(1);
            ASSERT_EQ(screenIfRunning<PlayArea>(), nullptr) << c.name;
        }

        std::thread([&] { nativeImageDownloaded(*c.answer); }).join();
        harness->audio().clear();
        harness->step();
        const std::vector<std::string> effects = harness->audio().effectFiles();
        EXPECT_EQ(playedAny(effects, {"popup_in.mp3", "word complite win sound.mp3"}), c.celebrates) << c.name;
        EXPECT_EQ(messageBoxes.size(), *c.answer ? 0u : 1u) << c.name;
        if (c.leaveFirst) {
            finish();
            continue;
        }
        EXPECT_EQ(dynamic_cast<SavePopup*>(park->getChildByTag(kParkPopupTag)) != nullptr, c.celebrates) << c.name;
        if (c.celebrates) closePopup();
        // The answer ends the wait: the next save is taken.
        save();
        EXPECT_EQ(galleryCalls, 2) << c.name;
        messageBoxes.clear();
        finish();
    }
}

}  // namespace
