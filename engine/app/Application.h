#pragma once
// The application object: the host creates one and the engine calls its hooks.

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

protected:
    Application();
};

}  // namespace engine
