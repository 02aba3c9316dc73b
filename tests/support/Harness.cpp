/*
 * Starts the engine against a temporary home and SDL's offscreen driver, then drives it one fixed
 * frame at a time. Whatever passes game time goes through stepFrame, which runs the director's
 * loop and moves the recorded audio on by the same kFrame. Touch calls only hand the point to
 * TouchInput, so tap and drag step a frame after each one. The constructor settles environment,
 * paths and seeds before startEngine, and the destructor takes down input, engine and file
 * singleton in turn. holdWhole calls the director itself with a time of 0, so neither the audio
 * nor the drawing count moves.
 */
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/app/EngineSetup.h"
#include "engine/app/TouchInput.h"
#include "engine/base/Random.h"
#include "engine/locale/Catalogue.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/VideoDecoder.h"
#include "engine/ui/VideoPlayer.h"

namespace testing_support {

namespace {

bool hasOffscreenVideoDriver() {
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        if (std::strcmp(SDL_GetVideoDriver(i), "offscreen") == 0) return true;
    return false;
}

// SDL's offscreen driver draws through EGL, which it loads when the first window opens.
bool hasEgl() {
    // Only a probe: the handle is closed at once, and RTLD_NODELETE keeps the library mapped after
    // that.
    void* egl = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_NODELETE);
    if (egl) dlclose(egl);
    return egl != nullptr;
}

// On a machine that cannot draw offscreen, every test of a program that uses the harness says
// SKIPPED instead of failing on its first frame. Where both are present, a context that cannot
// be made is a failure (see Harness::Harness).
class OffscreenDisplay final : public ::testing::Environment {
public:
    void SetUp() override {
        if (!hasOffscreenVideoDriver()) GTEST_SKIP() << "SDL has no offscreen video driver here";
        if (!hasEgl()) GTEST_SKIP() << "no EGL library (libEGL.so.1) here";
    }
};

// The initialiser registers the environment before main runs, and the pointer itself is not needed
// again. GoogleTest owns the object and deletes it.
[[maybe_unused]] ::testing::Environment* const kOffscreenDisplay =
    ::testing::AddGlobalTestEnvironment(new OffscreenDisplay);

}  // namespace

Harness::Harness(engine::Size window, uint32_t seed) : _window(window) {
    namespace fs = std::filesystem;
    for (const char* sub : {"cache", "data", "config", "Pictures"}) fs::create_directories(_home.file(sub));
    // The last argument 1 replaces values that the machine already has. All of this must precede
    // startEngine, as SDL reads its driver variable when video starts.
    setenv("HOME", _home.path().c_str(), 1);
    setenv("XDG_CACHE_HOME", _home.file("cache").c_str(), 1);
    setenv("XDG_DATA_HOME", _home.file("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", _home.file("config").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);

    engine::FileUtils::destroyInstance();
    // The destructor drops FileUtils but not UserDefault, so a store opened under an earlier
    // harness is let go here, before the writable path changes.
    engine::UserDefault::destroyInstance();
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(_home.file("data/verdalo/"));
    files->setBundleDirectory(VERDALO_BUILD_DIR "/Bundle");
    files->setSearchPaths({VERDALO_BUILD_DIR "/Resources"});
    engine::ui::VideoDecoder::setModuleFile(VERDALO_VIDEO_MODULE_FOR_TESTS);
    // The build's catalogues, in English until a test chooses another language.
    engine::i18n::setCatalogue("verdalo", VERDALO_BUILD_DIR "/locale");
    engine::i18n::setLanguage("");

    auto audio = std::make_unique<engine::RecordingAudioEngine>();
    // Ownership passes to the engine on the next line. The raw pointer is kept for stepFrame and
    // audio(), and holds as long as this instance stays set.
    _audio = audio.get();
    engine::AudioEngine::setInstance(std::move(audio));
    // There are two generators to fix: the engine's own and the C library's rand.
    engine::seedRandom(seed);
    std::srand(seed);
    // ADD_FAILURE records the failure without leaving the constructor, so _input exists either
    // way.
    if (!engine::startEngine("Verdalo test", window)) ADD_FAILURE() << "no offscreen GL context";
    _input = std::make_unique<engine::TouchInput>();
}

Harness::~Harness() {
    engine::i18n::setLanguage("");
    _input.reset();
    engine::stopEngine();
    engine::FileUtils::destroyInstance();
    // Drained last, so that objects autoreleased during the shutdown are let go as well.
    engine::AutoreleasePool::instance().drain();
}

void Harness::run(engine::Scene* scene) {
    engine::Director::getInstance()->runWithScene(scene);
    step();
}

void Harness::step(int frames) {
    // With _drawOneIn at 8 the count reaches 1 to 7 on undrawn frames; the eighth is drawn and
    // stepFrame sets it back to 0. With 1, each frame is drawn.
    for (int i = 0; i < frames; ++i) stepFrame(++_framesUndrawn >= _drawOneIn);
}

// An undrawn frame runs with the running scene hidden, so that the director updates it and
// draws nothing; the scene is held, as the frame may replace it.
void Harness::stepFrame(bool draw) {
    engine::Director* director = engine::Director::getInstance();
    // Null for a drawn frame, which makes wasVisible false and skips both visibility changes.
    engine::RefPtr<engine::Scene> hidden(draw ? nullptr : director->getRunningScene());
    // A scene the test has hidden itself must stay hidden afterwards, so only a visible one is
    // switched off and on.
    const bool wasVisible = hidden && hidden->isVisible();
    if (wasVisible) hidden->setVisible(false);
    engine::ui::VideoPlayer::waitForDecoders(kFrame);
    director->mainLoop(kFrame);
    // This goes to the scene hidden above, even if another one is running by now; otherwise the
    // old scene would stay invisible if it were shown again.
    if (wasVisible) hidden->setVisible(true);
    // Reset here rather than in step, so a screenshot's frame also restarts the count.
    if (draw) _framesUndrawn = 0;
    _audio->advance(kFrame);
}

void Harness::advance(float seconds) {
    // Rounds up to whole frames: 0.51 s is 30.6 frames and gives 31. The small subtraction keeps
    // 0.5 s at 30 when float division lands a hair above it. Negative times give no frame.
    int frames = int(std::ceil(seconds / kFrame - 1e-4f));
    step(std::max(frames, 0));
}

void Harness::touchDown(const engine::Vec2& point, int id) { _input->down(id, point); }
void Harness::touchMove(const engine::Vec2& point, int id) { _input->move(id, point); }
void Harness::touchUp(const engine::Vec2& point, int id) { _input->up(id, point); }

void Harness::tap(const engine::Vec2& point) {
    touchDown(point);
    step();
    touchUp(point);
    step();
}

void Harness::drag(const engine::Vec2& from, const engine::Vec2& to, float seconds) {
    touchDown(from);
    step();
    // At least one move, so a drag of 0 seconds still jumps to the end and takes three frames in
    // all: down, move, up.
    int frames = std::max(1, int(std::ceil(seconds / kFrame)));
    for (int i = 1; i <= frames; ++i) {
        // With 4 frames the finger stands at 1/4, 2/4, 3/4 and the whole way, so the last move is
        // already at the end point before the finger lifts.
        touchMove(from + (to - from) * (float(i) / float(frames)));
        step();
    }
    touchUp(to);
    step();
}

engine::Image Harness::screenshot() {
    engine::Image image;
    auto* director = engine::Director::getInstance();
    // The callback writes to a local by reference, so the frame has to run before this function
    // returns; stepFrame(true) does that, whatever drawOneFrameIn has set.
    director->performAfterFrame([&image, director] { image = director->getOpenGLView()->readPixels(); });
    stepFrame(true);
    return image;
}

engine::Color4B Harness::pixelAt(const engine::Image& image, const engine::Vec2& point) {
    // Rows run from the top and points from the bottom: in a picture 768 high, y 0 is row 767 and
    // y 767 is row 0. A point outside gives a default colour instead of reading past the buffer.
    int x = int(point.x), y = image.height - 1 - int(point.y);
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {};
    const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    return engine::Color4B(p[0], p[1], p[2], p[3]);
}

std::string Harness::saveForInspection(const engine::Image& image, const std::string& name) const {
    std::filesystem::create_directories(VERDALO_BUILD_DIR "/test-shots");
    std::string path = std::string(VERDALO_BUILD_DIR "/test-shots/") + name + ".png";
    engine::savePng(image, path);
    return path;
}

std::string Harness::writablePath() const { return engine::FileUtils::getInstance()->getWritablePath(); }

void Harness::reopenStore() { engine::UserDefault::destroyInstance(); }

void resizeWindow(Harness& harness, const engine::Size& size) {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    view->setWindowSize(int(size.width), int(size.height));
    engine::ViewEvent event;
    // Empties the whole queue; events other than Resized are taken out and dropped.
    while (view->pollEvent(event))
        if (event.type == engine::ViewEvent::Type::Resized) engine::Director::getInstance()->windowResized();
    // On a mismatch ASSERT_EQ returns from this function, so the frame below is not stepped, but
    // the calling test goes on.
    ASSERT_EQ(engine::Director::getInstance()->getWinSize(), size);
    harness.step();
}

// The loop ends as soon as the upload is done and gives up after 24 frames, so a stuck upload ends
// in the failed assertion rather than in a hang.
void holdWhole(engine::Texture2D* texture) {
    texture->waitForWholeDecoding();
    // A few megabytes a frame: a picture of 4096 x 4096 RGBA goes up in twenty.
    for (int frame = 0; frame < 24 && texture->isLoadingWhole(); ++frame) engine::Director::getInstance()->mainLoop(0);
    ASSERT_FALSE(texture->isLoadingWhole());
}

}  // namespace testing_support
