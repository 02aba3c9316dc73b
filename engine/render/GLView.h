#pragma once
// The window and its GL ES 2 context. With SDL's offscreen video driver it is a real context
// without a display (tests, CI, scripted runs).

#include <memory>
#include <string>

#include "engine/base/Math.h"

namespace engine {

struct Image;

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisamplingCount = 0;
};

// Window events in our own terms; points are window points with the origin at the top left, as
// the windowing system reports them.
struct ViewEvent {
    enum class Type { None, Quit, PointerDown, PointerMove, PointerUp, Wheel, Minimized, Restored, Resized };
    Type type = Type::None;
    int pointer = 0;       // 0 the mouse; fingers from 1
    float x = 0, y = 0;    // window points, origin top left
    float wheel = 0;       // wheel steps, positive away from the user
};

class GLView final {
public:
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static const GLContextAttrs& getGLContextAttrs();

    // nullptr (and one log line) when no window or context can be made.
    static std::unique_ptr<GLView> create(const std::string& title, int width = 1024, int height = 768,
                                          bool resizable = true);
    ~GLView();
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    Size getFrameSize() const { return _size; }
    void makeCurrent();
    void swapBuffers();
    bool pollEvent(ViewEvent& event);
    // The pixels of the frame just drawn (read before the swap), rows top to bottom.
    Image readPixels() const;
    bool isOffscreen() const { return _offscreen; }

private:
    GLView() = default;
    struct Impl;
    std::unique_ptr<Impl> _impl;
    Size _size;
    bool _offscreen = false;
};

}  // namespace engine
