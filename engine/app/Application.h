#pragma once
// The application object: the host creates one and the engine calls its hooks.

#include "engine/render/GLView.h"

namespace engine {

class Application {
public:
    virtual ~Application();
    static Application* getInstance();

    // Before the view exists: the rendering-context attributes (GLView::setGLContextAttrs).
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // The window's close request: true when the game may end now.
    virtual bool applicationShouldClose() { return true; }
    // A key the host does not answer itself.
    virtual void applicationKeyPressed(Key) {}

    // The game asks to end (a grown-up's Quit); the host ends its loop after the current frame.
    void quit() { _quitRequested = true; }
    bool isQuitRequested() const { return _quitRequested; }

protected:
    Application();

private:
    bool _quitRequested = false;
};

}  // namespace engine
