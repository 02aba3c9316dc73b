#include "engine/render/GLView.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/render/X11Window.h"

namespace engine {

namespace {

// Read by create alone, so a change made later does not touch a view that already exists.
GLContextAttrs contextAttrs;

struct KeyPlace {
    SDL_Scancode scancode;
    Key key;
};
// The first place of each key is the one pressKey uses.
constexpr KeyPlace kKeyPlaces[] = {
    {SDL_SCANCODE_0, Key::Digit0},     {SDL_SCANCODE_1, Key::Digit1},       {SDL_SCANCODE_2, Key::Digit2},
    {SDL_SCANCODE_3, Key::Digit3},     {SDL_SCANCODE_4, Key::Digit4},       {SDL_SCANCODE_5, Key::Digit5},
    {SDL_SCANCODE_6, Key::Digit6},     {SDL_SCANCODE_7, Key::Digit7},       {SDL_SCANCODE_8, Key::Digit8},
    {SDL_SCANCODE_9, Key::Digit9},     {SDL_SCANCODE_KP_0, Key::Digit0},    {SDL_SCANCODE_KP_1, Key::Digit1},
    {SDL_SCANCODE_KP_2, Key::Digit2},  {SDL_SCANCODE_KP_3, Key::Digit3},    {SDL_SCANCODE_KP_4, Key::Digit4},
    {SDL_SCANCODE_KP_5, Key::Digit5},  {SDL_SCANCODE_KP_6, Key::Digit6},    {SDL_SCANCODE_KP_7, Key::Digit7},
    {SDL_SCANCODE_KP_8, Key::Digit8},  {SDL_SCANCODE_KP_9, Key::Digit9},    {SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDL_SCANCODE_RETURN, Key::Enter}, {SDL_SCANCODE_KP_ENTER, Key::Enter}, {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_F11, Key::F11},
};

// Keys without a place become Key::Other, which pollEvent drops. Both SDL_SCANCODE_5 and
// SDL_SCANCODE_KP_5 give Digit5.
Key keyAt(SDL_Scancode scancode) {
    for (const KeyPlace& place : kKeyPlaces)
        if (place.scancode == scancode) return place.key;
    return Key::Other;
}

// This SDL flag is made of two bits, one of them shared with the mode-changing
// SDL_WINDOW_FULLSCREEN; a test for it has to compare all its bits.
constexpr Uint32 kFullscreen = SDL_WINDOW_FULLSCREEN_DESKTOP;
constexpr int kMinimumWidth = 320, kMinimumHeight = 240;

}  // namespace

struct GLView::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Size surfaceSize;             // the offscreen driver's surface keeps the size its window was made with
    unsigned long x11Window = 0;  // 0 off X
    bool destroyed = false;       // the X window, by another program
    GLsync previousFrame = nullptr;
    Image icon;  // given again to a new window
    // Lets go of the window shown now, and of a destroyed one without waiting for it to hide.
    void destroyWindow() {
        if (destroyed) x11::letGoOfDestroyedWindow(window);
        SDL_DestroyWindow(window);
        window = nullptr;
        destroyed = false;
    }
};

namespace {

struct FenceCalls {
    PFNGLFENCESYNCPROC fence = nullptr;
    PFNGLCLIENTWAITSYNCPROC wait = nullptr;
    PFNGLDELETESYNCPROC remove = nullptr;
};

// Fences where the context is GL ES 3 or later; none on a GL ES 2 context.
const FenceCalls& fenceCalls() {
    static FenceCalls calls = [] {
        FenceCalls found;
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* prefix = "OpenGL ES ";
        if (!version || std::strncmp(version, prefix, std::strlen(prefix)) != 0) return found;
        if (std::atoi(version + std::strlen(prefix)) < 3) return found;
        found.fence = reinterpret_cast<PFNGLFENCESYNCPROC>(eglGetProcAddress("glFenceSync"));
        found.wait = reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(eglGetProcAddress("glClientWaitSync"));
        found.remove = reinterpret_cast<PFNGLDELETESYNCPROC>(eglGetProcAddress("glDeleteSync"));
        if (!found.fence || !found.wait || !found.remove) found = FenceCalls{};
        return found;
    }();
    return calls;
}

}  // namespace

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { contextAttrs = attrs; }
const GLContextAttrs& GLView::getGLContextAttrs() { return contextAttrs; }

std::unique_ptr<GLView> GLView::create(const std::string& title, int width, int height, bool resizable,
                                       bool fullscreen) {
    // The close button is the game's to answer (a locked game asks a grown-up first), so it must
    // not end the session by itself.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The desktop host takes SIGINT and SIGTERM itself (a second one ends the game at once);
    // SDL would turn each into one more quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // On X the context comes through EGL rather than GLX: when another program destroys the
    // window (`xdotool windowclose`), the frames drawn before the game hears of it crashed Mesa's
    // GLX software path now and then (a write out of bounds inside the driver), never its EGL path.
    // SDL_VIDEO_X11_FORCE_EGL=0 in the environment still chooses GLX.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_DEFAULT);
    x11::logErrorsAndGoOn();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("GLView: no video: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, contextAttrs.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, contextAttrs.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, contextAttrs.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, contextAttrs.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, contextAttrs.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, contextAttrs.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, contextAttrs.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, contextAttrs.multisamplingCount);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | (resizable ? SDL_WINDOW_RESIZABLE : 0) | (fullscreen ? kFullscreen : 0);
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        log("GLView: no window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        log("GLView: no GL ES 2 context: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);
    SDL_SetWindowMinimumSize(window, kMinimumWidth, kMinimumHeight);
    std::unique_ptr<GLView> view(new GLView());
    view->_impl = std::make_unique<Impl>();
    view->_impl->window = window;
    view->_impl->context = context;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    view->_size = Size(float(w), float(h));
    view->_impl->surfaceSize = view->_size;
    const char* driver = SDL_GetCurrentVideoDriver();
    view->_driver = driver ? driver : "";
    view->_impl->x11Window = x11::windowOf(window);
    // The X server's news of the window's destruction reaches the game only as a raw event.
    if (view->_impl->x11Window) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    glDisable(GL_DEPTH_TEST);
    return view;
}

GLView::~GLView() {
    if (!_impl) return;
    if (_impl->previousFrame) fenceCalls().remove(_impl->previousFrame);
    SDL_GL_DeleteContext(_impl->context);
    _impl->destroyWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void GLView::makeCurrent() { SDL_GL_MakeCurrent(_impl->window, _impl->context); }

// A window's swap hands the frame to the driver. The offscreen driver's surface is a pbuffer whose
// swap does not, and Mesa's rasteriser would keep a growing backlog of frames, with the vertex
// data and the deleted textures they draw; the flush hands each frame over as a swap would.
// Nor does that swap wait for anything: the game would run ahead of the rasteriser by dozens of
// frames and then wait for all of them at once (the first read of the window's pixels, a full
// queue), a frozen second after a few frames of nothing. As behind a display, a frame is shown
// once the frame before it has been drawn.
void GLView::swapBuffers() {
    glFlush();
    SDL_GL_SwapWindow(_impl->window);
    if (isOffscreen()) waitForPreviousFrame();
}

// One frame in flight: the rasteriser draws a frame while the game prepares the next.
void GLView::waitForPreviousFrame() {
    const FenceCalls& calls = fenceCalls();
    if (!calls.fence) {
        glFinish();
        return;
    }
    if (_impl->previousFrame) {
        calls.wait(_impl->previousFrame, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        calls.remove(_impl->previousFrame);
    }
    _impl->previousFrame = calls.fence(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

bool GLView::syncSwapsToDisplay() {
    if (isOffscreen()) return false;
    // -1 asks for adaptive sync, which SDL refuses where the driver lacks it; 1 then asks for a
    // wait at every refresh.
    if (SDL_GL_SetSwapInterval(-1) == 0) return true;
    if (SDL_GL_SetSwapInterval(1) == 0) return true;
    log("GLView: swaps cannot wait for the display: %s", SDL_GetError());
    SDL_GL_SetSwapInterval(0);
    return false;
}

bool GLView::waitForEvent(int milliseconds) {
    if (isOffscreen() || milliseconds <= 0) return false;
    // With a null event SDL only waits and leaves the event in its queue, so the next pollEvent
    // still finds it.
    return SDL_WaitEventTimeout(nullptr, milliseconds) == 1;
}

// Reading clears the flag. It starts out true, so the first call asks for a frame even before an
// event has come.
bool GLView::takeRedrawRequest() {
    const bool requested = _redrawRequested;
    _redrawRequested = false;
    return requested;
}

bool GLView::pollEvent(ViewEvent& event) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        event = ViewEvent();
        int w = 1, h = 1;
        SDL_GetWindowSize(_impl->window, &w, &h);
        switch (e.type) {
        case SDL_QUIT: event.type = ViewEvent::Type::Quit; return true;
        case SDL_SYSWMEVENT:
            if (_impl->destroyed || !x11::tellsOfDestruction(e, _impl->x11Window)) break;
            _impl->destroyed = true;
            event.type = ViewEvent::Type::Destroyed;
            return true;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            event.key = keyAt(e.key.keysym.scancode);
            if (event.key == Key::Other) break;
            event.type = ViewEvent::Type::KeyDown;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            event.type = e.type == SDL_MOUSEBUTTONDOWN ? ViewEvent::Type::PointerDown : ViewEvent::Type::PointerUp;
            event.x = float(e.button.x) * _size.width / float(w);
            event.y = float(e.button.y) * _size.height / float(h);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            event.type = ViewEvent::Type::PointerMove;
            event.x = float(e.motion.x) * _size.width / float(w);
            event.y = float(e.motion.y) * _size.height / float(h);
            return true;
        case SDL_MOUSEWHEEL: {
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            event.type = ViewEvent::Type::Wheel;
            event.x = float(mx) * _size.width / float(w);
            event.y = float(my) * _size.height / float(h);
            event.wheel = float(e.wheel.y);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            event.type = e.type == SDL_FINGERDOWN ? ViewEvent::Type::PointerDown
                         : e.type == SDL_FINGERUP ? ViewEvent::Type::PointerUp
                                                  : ViewEvent::Type::PointerMove;
            event.pointer = 1 + int(e.tfinger.fingerId % 1000);
            event.x = e.tfinger.x * _size.width;
            event.y = e.tfinger.y * _size.height;
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                _redrawRequested = true;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                event.type = ViewEvent::Type::CloseRequested;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                event.type = ViewEvent::Type::Minimized;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                event.type = ViewEvent::Type::Restored;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                followWindowSize();
                event.type = ViewEvent::Type::Resized;
                return true;
            }
            break;
        default: break;
        }
    }
    return false;
}

// A window on a display brings a drawing surface of its new size along. The offscreen driver's
// surface keeps the size it was made with, so there the view moves its context onto the surface
// of a new window of the new size, as a display would give it.
void GLView::followWindowSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_impl->window, &w, &h);
    const Size size{float(w), float(h)};
    if (isOffscreen() && size != _impl->surfaceSize) {
        if (!moveToNewWindow(w, h)) {
            log("GLView: no offscreen surface of %dx%d: %s", w, h, SDL_GetError());
            return;
        }
        _impl->surfaceSize = size;
    }
    _size = size;
}

bool GLView::moveToNewWindow(int width, int height) {
    const Uint32 kept = SDL_GetWindowFlags(_impl->window) & (SDL_WINDOW_RESIZABLE | kFullscreen);
    SDL_Window* window =
        SDL_CreateWindow(SDL_GetWindowTitle(_impl->window), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | kept);
    if (!window || SDL_GL_MakeCurrent(window, _impl->context) != 0) {
        if (window) SDL_DestroyWindow(window);
        makeCurrent();
        return false;
    }
    SDL_SetWindowMinimumSize(window, kMinimumWidth, kMinimumHeight);
    _impl->destroyWindow();
    _impl->window = window;
    return true;
}

bool GLView::replaceDestroyedWindow() {
    if (!moveToNewWindow(int(_size.width), int(_size.height))) {
        log("GLView: no new window in place of the destroyed one: %s", SDL_GetError());
        return false;
    }
    _impl->x11Window = x11::windowOf(_impl->window);
    if (!_impl->icon.empty()) setIcon(Image(_impl->icon));
    if (_keyboardGrab) SDL_SetWindowKeyboardGrab(_impl->window, SDL_TRUE);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_impl->window, &w, &h);
    _size = Size(float(w), float(h));
    _redrawRequested = true;
    log("GLView: the game goes on in a new window");
    return true;
}

// Returns the window's framebuffer as an opaque RGBA image. It binds framebuffer 0 and leaves it
// bound.
Image GLView::readPixels() const {
    Image image;
    int w = int(_size.width), h = int(_size.height);
    image.width = w;
    image.height = h;
    std::vector<uint8_t> bottomUp(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    size_t row = size_t(w) * 4;
    // GL gives the bottom row first, so rows are copied in reverse: with h 3, row 0 comes from row
    // 2 and row 2 from row 0.
    for (int y = 0; y < h; ++y) std::memcpy(&image.rgba[size_t(y) * row], &bottomUp[size_t(h - 1 - y) * row], row);
    // Blending leaves its own values in the framebuffer's alpha, which do not belong in a picture
    // of the window; every fourth byte from index 3 is set to opaque.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

// Does nothing when the window is already in the wanted mode. _size is left alone here; the
// size-changed event brings it up to date through pollEvent.
void GLView::setFullscreen(bool fullscreen) {
    if (fullscreen == isFullscreen()) return;
    if (SDL_SetWindowFullscreen(_impl->window, fullscreen ? kFullscreen : 0) != 0)
        log("GLView: full screen %s refused: %s", fullscreen ? "on" : "off", SDL_GetError());
}

bool GLView::isFullscreen() const { return (SDL_GetWindowFlags(_impl->window) & kFullscreen) == kFullscreen; }

void GLView::setKeyboardGrab(bool grab) {
    // Kept whatever SDL does with the grab, so isKeyboardGrabRequested tells what was asked for.
    _keyboardGrab = grab;
    // SDL would otherwise answer Alt+Tab itself by minimising a full-screen window.
    SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, grab ? "0" : "1");
    SDL_SetWindowKeyboardGrab(_impl->window, grab ? SDL_TRUE : SDL_FALSE);
}

bool GLView::hasFocus() const {
    return isOffscreen() || (SDL_GetWindowFlags(_impl->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void GLView::takeFocus() {
    SDL_RaiseWindow(_impl->window);
    SDL_SetWindowInputFocus(_impl->window);
}

void GLView::grabKeyboardAgain() {
    if (!_keyboardGrab) return;
    SDL_SetWindowKeyboardGrab(_impl->window, SDL_FALSE);
    SDL_SetWindowKeyboardGrab(_impl->window, SDL_TRUE);
}

bool GLView::setIcon(const Image& icon) {
    if (icon.empty()) {
        log("GLView: no picture for the window's icon");
        return false;
    }
    _impl->icon = icon;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.rgba.data()), icon.width,
                                                              icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("GLView: the window's icon cannot be made: %s", SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(_impl->window, surface);
    SDL_FreeSurface(surface);
    return true;
}

void GLView::setWindowSize(int width, int height) { SDL_SetWindowSize(_impl->window, width, height); }

void GLView::requestClose() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    // The event goes through SDL's queue and so comes after whatever is already waiting there.
    e.window.windowID = SDL_GetWindowID(_impl->window);
    SDL_PushEvent(&e);
}

// Queues a press and a release for the first place of the key: Digit5 uses SDL_SCANCODE_5, not the
// keypad's. A key without a place, such as Key::Other, queues nothing.
void GLView::pressKey(Key key) {
    for (const KeyPlace& place : kKeyPlaces) {
        if (place.key != key) continue;
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(_impl->window);
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = place.scancode;
        e.key.keysym.sym = SDL_GetKeyFromScancode(place.scancode);
        SDL_PushEvent(&e);
        // The same event is sent again as the release. pollEvent has no case for it and returns
        // only the press.
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        return;
    }
}

}  // namespace engine
