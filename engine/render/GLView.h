#pragma once
// The window and its GL ES 2 context. With SDL's offscreen video driver it is a real context
// without a display (tests, CI, scripted runs).

#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/input/Key.h"

namespace engine {

struct Image;

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisamplingCount = 0;
};

// Window events in our own terms; points are window points with the origin at the top left, as
// the windowing system reports them.
struct ViewEvent {
    enum class Type {
        None,
        Quit,            // the session ends (SDL's quit event; the stop signals are the host's own)
        CloseRequested,  // the window's close button or Alt+F4, as the window manager sends it
        PointerDown,
        PointerMove,
        PointerUp,
        Wheel,
        KeyDown,  // pressed, not repeated while held
        Minimized,
        Restored,
        Resized,
        // Another program destroyed the window (on X: `xdotool windowclose`). The game can go on
        // only in a new one (replaceDestroyedWindow).
        Destroyed,
    };
    Type type = Type::None;
    int pointer = 0;     // 0 the mouse; fingers from 1
    float x = 0, y = 0;  // window points, origin top left
    float wheel = 0;     // wheel steps, positive away from the user
    Key key = Key::Other;
};

class GLView final {
public:
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static const GLContextAttrs& getGLContextAttrs();

    // nullptr (and one log line) when no window or context can be made. A full-screen window covers
    // the desktop at its own resolution (no mode change).
    static std::unique_ptr<GLView> create(const std::string& title, int width = 1024, int height = 768,
                                          bool resizable = true, bool fullscreen = false);
    ~GLView();
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    Size getFrameSize() const { return _size; }
    void makeCurrent();
    void swapBuffers();
    // Swaps wait for the display: adaptively (a late frame is shown at once rather than a whole
    // refresh later) where the driver offers it, else at every refresh. False when swaps cannot
    // wait (the offscreen driver, a driver without swap control); they then do not.
    bool syncSwapsToDisplay();
    bool pollEvent(ViewEvent& event);
    // Waits until an event is waiting (true) or the milliseconds have passed (false); false at
    // once on the offscreen driver, which has no events to wait for.
    bool waitForEvent(int milliseconds);
    // The pixels of the frame just drawn (read before the swap), rows top to bottom.
    Image readPixels() const;
    // True once after the window's picture was lost (uncovered, restored, resized): the next frame
    // must be drawn even if nothing in it changed.
    bool takeRedrawRequest();
    // The video driver SDL picked: "offscreen" when asked for, or when it found no display.
    const std::string& videoDriver() const { return _driver; }
    bool isOffscreen() const { return _driver == "offscreen"; }

    void setFullscreen(bool fullscreen);
    bool isFullscreen() const;
    // Shortcuts of the desktop (Alt+Tab, Super, Alt+F4) reach the game instead of the desktop.
    // The offscreen driver has nothing to grab; the request is still kept.
    void setKeyboardGrab(bool grab);
    bool isKeyboardGrabRequested() const { return _keyboardGrab; }
    // The window has the keyboard's focus (always on the offscreen driver, which has no other
    // windows).
    bool hasFocus() const;
    // Raises the window over every other and asks for the keyboard's focus.
    void takeFocus();
    // The keyboard grabbed afresh, as asked for: after another window had the focus, the grab is
    // the window system's to give again.
    void grabKeyboardAgain();
    // After a Destroyed event: a new window of the same title, size, icon and full screen, with
    // the GL context moved onto it and the keyboard grabbed as asked for. False (and one log
    // line) when none can be made.
    bool replaceDestroyedWindow();
    // False (and one log line) when the picture cannot become the window's icon.
    bool setIcon(const Image& icon);

    // Asks the window system for a new size; the Resized event follows once it is done.
    void setWindowSize(int width, int height);
    // Queues what the window manager sends for the close button, and a pressed key, as events
    // that pollEvent then returns (scripted sessions).
    void requestClose();
    void pressKey(Key key);

private:
    GLView() = default;
    void followWindowSize();
    // A window like the one shown (title, full screen, resizable, its smallest size) of `width` x
    // `height`, with the context made current on it in place of the old one, which is destroyed.
    bool moveToNewWindow(int width, int height);
    void waitForPreviousFrame();
    struct Impl;
    std::unique_ptr<Impl> _impl;
    Size _size;
    std::string _driver;
    bool _keyboardGrab = false;
    bool _redrawRequested = true;
};

}  // namespace engine
