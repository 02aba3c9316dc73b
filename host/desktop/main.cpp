// The desktop runner: a window (or an offscreen context), the mouse as touch 0, real fingers,
// the wheel as a zoom around the cursor, and scripted sessions for replaying and capturing.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

#include "AppDelegate.h"
#include "CommandLine.h"
#include "DesktopHost.h"
#include "DesktopPaths.h"
#include "NativeInterface.h"
#include "engine/app/EngineSetup.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/TouchInput.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLView.h"
#include "engine/scene/Director.h"
#include "engine/ui/VideoPlayer.h"

namespace {

// Window events to touches: pointer 0 is the mouse, fingers follow; the wheel zooms the park
// around the cursor.
void handleEvent(const engine::ViewEvent& event, engine::TouchInput& input, float height) {
    using Type = engine::ViewEvent::Type;
    engine::Vec2 at(event.x, height - event.y);
    switch (event.type) {
        case Type::PointerDown: input.down(event.pointer, at); break;
        case Type::PointerMove: input.move(event.pointer, at); break;
        case Type::PointerUp: input.up(event.pointer, at); break;
        case Type::Wheel: input.wheel(at, event.wheel); break;
        default: break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const desktop::CommandLine commandLine = desktop::parseCommandLine(argc, argv);
    switch (commandLine.action) {
        case desktop::CommandLine::Action::Help: std::fputs(desktop::usageText().c_str(), stdout); return 0;
        case desktop::CommandLine::Action::Version: std::fputs(desktop::versionText().c_str(), stdout); return 0;
        case desktop::CommandLine::Action::Error:
            std::fprintf(stderr, "%s\n%s", commandLine.error.c_str(), desktop::usageText().c_str());
            return 2;
        case desktop::CommandLine::Action::Run: break;
    }
    const desktop::Options& options = commandLine.options;
    if (options.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);

    engine::ScriptRunner script;
    if (!options.script.empty() && !script.loadFile(options.script)) return 2;

    engine::FileUtils::getInstance()->setBundleDirectory(desktop::bundleDirectory());
    desktop::DesktopHostSettings host;
    host.unzipFinished = nativeUnzipCallBack;
    host.imageDownloaded = nativeImageDownloaded;
    desktop::installDesktopHost(host);

    if (options.seed) {
        engine::seedRandom(*options.seed);
        std::srand(*options.seed);
    }
    AppDelegate* app = createApplication();
    app->initGLContextAttrs();
    if (!engine::startEngine("Verdalo", engine::Size(float(options.width), float(options.height)))) return 1;
    if (!app->applicationDidFinishLaunching()) return 1;
    auto* director = engine::Director::getInstance();

    engine::TouchInput input;
    using Clock = std::chrono::steady_clock;
    const float frameTime = 1.0f / 60;
    auto last = Clock::now();
    bool running = true;
    for (long frame = 0; running && (!options.frames || frame < *options.frames); ++frame) {
        engine::GLView* view = director->getOpenGLView();
        float height = view->getFrameSize().height;
        engine::ViewEvent event;
        while (view->pollEvent(event)) {
            if (event.type == engine::ViewEvent::Type::Quit) running = false;
            if (event.type == engine::ViewEvent::Type::Minimized) app->applicationDidEnterBackground();
            if (event.type == engine::ViewEvent::Type::Restored) app->applicationWillEnterForeground();
            handleEvent(event, input, height);
        }
        float dt = frameTime;
        if (!options.fast) {
            auto next = last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(frameTime));
            std::this_thread::sleep_until(next);
            auto now = Clock::now();
            dt = std::min(0.25f, std::chrono::duration<float>(now - last).count());
            last = now;
        }
        script.advance(dt, input, height);
        for (const std::string& file : script.takePendingShots())
            director->performAfterFrame([file, view] {
                if (!engine::savePng(view->readPixels(), file)) engine::log("Screenshot %s could not be written", file.c_str());
            });
        if (options.fast) engine::ui::VideoPlayer::waitForDecoders(dt);  // back-to-back frames outrun decoding
        director->mainLoop(dt);
        if (script.wantsQuit()) running = false;
    }
    input.cancelAll();
    desktop::shutdownDesktopHost();
    engine::stopEngine();
    destroyApplication();
    return 0;
}
