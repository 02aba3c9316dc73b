// The desktop runner: a window (or an offscreen context), the mouse as touch 0, real fingers,
// the wheel as a zoom around the cursor, full screen and the child lock, and scripted sessions
// for replaying and capturing.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "AppDelegate.h"
#include "ChildLock.h"
#include "CommandLine.h"
#include "DesktopHost.h"
#include "DesktopPaths.h"
#include "FramePacer.h"
#include "Language.h"
#include "StopSignals.h"
#include "children/Family.h"
#include "engine/app/EngineSetup.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/TouchInput.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/image/Image.h"
#include "engine/locale/Catalogue.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/UserFolders.h"
#include "engine/render/GLView.h"
#include "engine/scene/Director.h"
#include "engine/ui/VideoDecoder.h"
#include "engine/ui/VideoPlayer.h"
#include "platform/NativeInterface.h"

namespace {

// The player's last choice of full screen (F11, Escape, --fullscreen, --windowed).
constexpr const char* kFullscreenKey = "FullScreen";
// How long a game ending at once waits for a store write of the frame loop to finish.
constexpr std::chrono::milliseconds kStoreLockWaitAtOnce{100};

void showIcon(engine::GLView& view) {
    const std::string file = desktop::iconFile();
    if (file.empty()) {
        engine::log("Window icon: not found");
        return;
    }
    if (view.setIcon(engine::loadImageFile(file))) engine::log("Window icon: %s", file.c_str());
}

// `--lang help`: every language of the game in its own name, with the code --lang takes.
int listLanguages() {
    Language::bindCatalogues(desktop::localeDirectory());
    std::vector<std::string> codes = {"en"};
    codes.insert(codes.end(), Language::shipped().begin(), Language::shipped().end());
    std::printf(engine::i18n::trn("Verdalo speaks %1$zu language (--lang CODE):\n",
                                  "Verdalo speaks %1$zu languages (--lang CODE):\n", codes.size()),
                codes.size());
    for (const std::string& code : codes)
        std::printf("  %-6s %s\n", code.c_str(), Language::nativeName(code == "en" ? "" : code).c_str());
    return 0;
}

// SDL falls back to its offscreen driver when it finds no display; the game then only runs
// unseen when that was asked for.
bool offscreenAskedFor(const desktop::Options& options) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return options.offscreen || (driver && std::strcmp(driver, "offscreen") == 0);
}

bool rememberedFullscreen() { return engine::UserDefault::getInstance()->getBoolForKey(kFullscreenKey, false); }

void rememberFullscreen(bool fullscreen) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setBoolForKey(kFullscreenKey, fullscreen);
    store->flush();
}

// Full screen and the keyboard follow the child lock; unlocked, the player's choice. F11 switches
// and Escape leaves full screen, unless the game is locked: then no key reaches the desktop and
// only the parental gate lets a grown-up out. The window changes only when one of these does, so
// a window manager's own full-screen key is not fought over. A locked game that loses the focus
// to another window (one another program opens over it) raises itself and takes the focus and the
// keyboard back at once, and again every quarter of a second until it has them.
class WindowControl final {
public:
    WindowControl(bool fullscreenChosen, bool locked) : _fullscreenChosen(fullscreenChosen), _locked(locked) {}

    bool startsFullscreen() const { return _locked || _fullscreenChosen; }
    void attach(engine::GLView* view) {
        _view = view;
        apply();
    }
    void setLocked(bool locked) {
        _locked = locked;
        apply();
    }
    // Once a frame, `dt` seconds after the last one.
    void frame(float dt) {
        if (!_view) return;
        const bool focused = _view->hasFocus();
        if (focused) {
            if (_focusTaken) {
                _view->grabKeyboardAgain();
                engine::log("Child lock: the game has the focus back");
            }
            _hadFocus = true;
            _focusTaken = false;
            return;
        }
        if (!_locked || !_hadFocus) return;
        if (!_focusTaken) {
            engine::log("Child lock: another window took the focus; the game takes it back");
            _focusTaken = true;
            _sinceTaken = kRetakeSeconds;
        }
        _sinceTaken += dt;
        if (_sinceTaken < kRetakeSeconds) return;
        _sinceTaken = 0;
        _view->takeFocus();
    }
    // True when the key was the window's to answer.
    bool answerKey(engine::Key key) {
        if (key != engine::Key::F11 && key != engine::Key::Escape) return false;
        if (_locked || !_view) return true;
        const bool fullscreen = key == engine::Key::F11 && !_view->isFullscreen();
        if (fullscreen != _fullscreenChosen) {
            _fullscreenChosen = fullscreen;
            rememberFullscreen(fullscreen);
        }
        apply();
        return true;
    }

private:
    void apply() {
        if (!_view) return;
        _view->setFullscreen(_locked || _fullscreenChosen);
        if (_view->isKeyboardGrabRequested() != _locked) _view->setKeyboardGrab(_locked);
    }

    static constexpr float kRetakeSeconds = 0.25f;
    engine::GLView* _view = nullptr;
    bool _fullscreenChosen;
    bool _locked;
    bool _hadFocus = false;    // the window had the focus since it was made
    bool _focusTaken = false;  // taken by another window, while locked
    float _sinceTaken = 0;
};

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

// `--child help`: every animal a child can be, one a line, the children of this home marked.
int listChildren() {
    for (const children::Animal& animal : children::animals())
        std::printf("%s%s\n", animal.name, children::isChild(animal) ? " (a child here)" : "");
    return 0;
}

// `--child ANIMAL`: the park opens at once when the animal is a child here; otherwise the title lets
// a child choose, as it does for a menu entry of a child who was removed.
void openParkOfChild(const std::string& name) {
    const children::Animal* child = children::findAnimal(name);
    if (!child) return;
    if (children::isChild(*child)) {
        children::openParkAtStart(*child);
        return;
    }
    std::fprintf(stderr, "verdalo: no child here is the %s (any more); the title shows the children\n", child->name);
}

// A script's picture of the frame just drawn. The path is the script author's to choose, links in
// its folders too, but only a regular file is ever replaced: false when something else stands at
// the path (a device node, a fifo, a folder, a symbolic link), which stays as it is.
bool takeShot(engine::GLView& view, const std::string& file) {
    const std::string standing = engine::nonRegularFileAt(file);
    if (!standing.empty()) {
        engine::log("Screenshot %s refused: it is %s, not a regular file; the game ends", file.c_str(),
                    standing.c_str());
        return false;
    }
    if (!engine::savePng(view.readPixels(), file)) engine::log("Screenshot %s could not be written", file.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const desktop::CommandLine commandLine = desktop::parseCommandLine(argc, argv);
    switch (commandLine.action) {
    case desktop::CommandLine::Action::Help: std::fputs(desktop::usageText().c_str(), stdout); return 0;
    case desktop::CommandLine::Action::Version: std::fputs(desktop::versionText().c_str(), stdout); return 0;
    case desktop::CommandLine::Action::Languages: return listLanguages();
    case desktop::CommandLine::Action::Error:
        std::fprintf(stderr, "%s\n%s", commandLine.error.c_str(), desktop::usageText().c_str());
        return 2;
    case desktop::CommandLine::Action::ListChildren: return listChildren();
    case desktop::CommandLine::Action::Run: break;
    }
    // First, before any thread starts: every thread takes the block of the stop signals along.
    desktop::StopSignals stop([] { engine::UserDefault::closeAtOnce(kStoreLockWaitAtOnce); });
    const desktop::Options& options = commandLine.options;
    const bool offscreenAsked = offscreenAskedFor(options);
    if (options.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);

    engine::ScriptRunner script;
    if (!options.script.empty() && !script.loadFile(options.script)) return 2;

    engine::FileUtils::getInstance()->setBundleDirectory(desktop::bundleDirectory());
    engine::ui::VideoDecoder::setModuleFile(desktop::videoModuleFile());
    desktop::DesktopHostSettings host;
    host.unzipFinished = nativeUnzipCallBack;
    host.imageDownloaded = nativeImageDownloaded;
    desktop::installDesktopHost(host);
    // Where a note of lost changes goes when the data folder cannot take it.
    engine::UserDefault::setSecondNoteFolder(engine::cacheFolder());

    if (options.seed) {
        engine::seedRandom(*options.seed);
        std::srand(*options.seed);
    }
    Language::start(desktop::localeDirectory(), options.language);
    if (options.fullscreen) rememberFullscreen(*options.fullscreen);
    if (options.lock) ChildLock::setLocked(true);
    if (!options.child.empty()) openParkOfChild(options.child);
    WindowControl window(rememberedFullscreen(), ChildLock::isLocked());
    ChildLock::setListener([&window](bool locked) { window.setLocked(locked); });

    AppDelegate* app = createApplication();
    app->initGLContextAttrs();
    auto finish = [&window](int status) {
        window.attach(nullptr);
        ChildLock::setListener(nullptr);
        desktop::shutdownDesktopHost();
        engine::stopEngine();
        destroyApplication();
        return status;
    };
    const engine::Size size(float(options.width), float(options.height));
    // TRANSLATORS: the window's title, the game's name: most languages keep it as it is.
    if (!engine::startEngine(engine::i18n::trc("window title", "Verdalo"), size, window.startsFullscreen()))
        return finish(1);
    auto* director = engine::Director::getInstance();
    if (director->getOpenGLView()->isOffscreen() && !offscreenAsked) {
        std::fputs(
            "verdalo: found no display to show the game on; start it from a desktop session, or with "
            "--offscreen to draw without one\n",
            stderr);
        return finish(1);
    }
    showIcon(*director->getOpenGLView());
    window.attach(director->getOpenGLView());
    if (!app->applicationDidFinishLaunching()) return finish(1);
    // Back-to-back frames stand for real time by their cost: a still screen is drawn all the same.
    if (options.fast) director->setSkipsUnchangedFrames(false);

    engine::TouchInput input;
    desktop::FramePacer pacer =
        desktop::FramePacer::forView(*director->getOpenGLView(), options.fast, director->getAnimationInterval());
    bool running = true, shotRefused = false;
    for (long frame = 0; running && (!options.frames || frame < *options.frames); ++frame) {
        float dt = pacer.waitForFrame(director->wasFrameDrawn(), director->isAnimating());
        engine::GLView* view = director->getOpenGLView();
        engine::ViewEvent event;
        while (view->pollEvent(event)) {
            using Type = engine::ViewEvent::Type;
            switch (event.type) {
            // The session ends: saved and gone, as on a stop signal, whether the child lock is on
            // or not (the lock holds back the close button, not the end of the session).
            case Type::Quit: running = false; break;
            case Type::CloseRequested:
                if (app->applicationShouldClose()) running = false;
                break;
            case Type::KeyDown:
                if (!window.answerKey(event.key)) app->applicationKeyPressed(event.key);
                break;
            case Type::Minimized: app->applicationDidEnterBackground(); break;
            case Type::Restored: app->applicationWillEnterForeground(); break;
            case Type::Resized: director->windowResized(); break;
            // As a close request: unlocked the game ends, everything saved; locked the gate opens,
            // in a new window.
            case Type::Destroyed:
                engine::log("Window: destroyed by another program");
                if (app->applicationShouldClose() || !view->replaceDestroyedWindow())
                    running = false;
                else
                    window.attach(view);
                break;
            default: handleEvent(event, input, view->getFrameSize().height); break;
            }
        }
        if (!running) break;  // nothing more is drawn, maybe into a window that is gone
        window.frame(dt);
        script.advance(dt, input, *view);
        for (const std::string& file : script.takePendingShots())
            director->performAfterFrame([file, view, &shotRefused] { shotRefused |= !takeShot(*view, file); });
        if (options.fast) engine::ui::VideoPlayer::waitForDecoders(dt);  // back-to-back frames outrun decoding
        director->mainLoop(dt);
        if (script.wantsQuit() || app->isQuitRequested() || stop.stopRequested() || shotRefused) running = false;
    }
    input.cancelAll();
    return finish(shotRefused ? 2 : 0);
}
