#pragma once
// The one director: runs the current scene, owns the scheduler, action manager, event dispatcher,
// renderer and texture cache, and performs one frame per mainLoop(dt).

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

class Director final {
public:
    static Director* getInstance();
    // Ends the running scene and drops every engine singleton it owns (tests start afresh).
    static void destroyInstance();

    // The director owns the view; it goes last, after every GL resource.
    void setOpenGLView(std::unique_ptr<GLView> view);
    GLView* getOpenGLView() const { return _view.get(); }

    void runWithScene(Scene* scene);
    // The change happens at the start of the next frame, never under an iterator.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene.get(); }

    Size getWinSize() const;
    // The view changed size: the projection and viewport follow from the next frame on, and the
    // running scene (with the one about to replace it) lays itself out again at once.
    void windowResized();
    // Tells the running scene (and one about to run) that the texts' language changed.
    void languageChanged();
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return Vec2(); }

    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }
    void setDisplayStats(bool show) { _displayStats = show; }
    bool isDisplayStats() const { return _displayStats; }

    // Background: no drawing and no updates until startAnimation.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }

    // One frame: pending scene change, scheduler, actions, drawing, autorelease pool. In the frame
    // a scene has left (its transition over), the textures no node uses any more leave the cache.
    void mainLoop(float dt);
    // Draws the running scene into the current target (the view's back buffer) and shows it;
    // false, with nothing drawn or shown, when it would look exactly as the frame shown last.
    bool drawScene();
    unsigned getTotalFrames() const { return _totalFrames; }
    // Frames drawn and shown; a frame in which nothing changed is counted by getTotalFrames only.
    unsigned getDrawnFrames() const { return _drawnFrames; }
    // Whether the last frame was drawn (the desktop host sleeps after one that was not).
    bool wasFrameDrawn() const { return _frameDrawn; }
    // Off: every frame is drawn, changed or not (frames stepped back to back, whose cost stands in
    // for the time they take).
    void setSkipsUnchangedFrames(bool skips) { _skipsUnchangedFrames = skips; }

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }
    Renderer* getRenderer() const { return _renderer.get(); }
    TextureCache* getTextureCache() const { return _textureCache.get(); }

    // Runs once the current frame has been drawn (or at the end of the next frame when called
    // outside one).
    void performAfterFrame(std::function<void()> task) { _afterFrame.push_back(std::move(task)); }
    // Runs at the start of the next frame, before the scheduler.
    void performNextFrame(std::function<void()> task) { _nextFrame.push_back(std::move(task)); }

    // Runs when the engine shuts down, while the GL context still exists: for objects kept for
    // the whole run that hold GL names.
    void addShutdownTask(std::function<void()> task) { _shutdown.push_back(std::move(task)); }

    // The projection of the window: points to clip space, origin bottom left.
    Mat4 getProjection() const;
    void setClearColor(const Color4F& color) { _clearColor = color; }

private:
    Director();
    ~Director();
    void setNextScene();
    void dropTexturesOfTheSceneThatLeft();

    std::unique_ptr<GLView> _view;
    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    double _animationInterval = 1.0 / 60;
    bool _displayStats = false;
    bool _animating = true;
    unsigned _totalFrames = 0, _drawnFrames = 0;
    bool _frameDrawn = false;
    bool _skipsUnchangedFrames = true;
    bool _sceneLeft = false;
    Color4F _clearColor{0, 0, 0, 1};
    std::vector<std::function<void()>> _afterFrame, _nextFrame, _shutdown;
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<TextureCache> _textureCache;
};

}  // namespace engine
