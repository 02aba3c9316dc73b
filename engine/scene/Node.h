#pragma once
// The scene-graph node: transform, children, actions, schedules, opacity and colour. A node owns
// its children (it retains them) and the actions it runs.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class Renderer;
class GLProgramState;
class Scene;
class Touch;

using SchedulerCallback = std::function<void(float)>;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init() { return true; }

    // Position of the anchor point in the parent's space (for nodes that ignore the anchor for
    // their position, such as layers and scenes, the position of the bottom-left corner).
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    // Normalised anchor: (0, 0) bottom left, (0.5, 0.5) centre.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotationSkewX; }
    void setRotationSkewX(float degrees);
    void setRotationSkewY(float degrees);
    float getRotationSkewX() const { return _rotationSkewX; }
    float getRotationSkewY() const { return _rotationSkewY; }
    // Degrees.
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    void setGlobalZOrder(float z) { _globalZOrder = z; }
    float getGlobalZOrder() const { return _globalZOrder; }

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }

    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }

    // Children. Adding retains, removing releases.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    void reorderChild(Node* child, int localZOrder);
    // Children by local z, ties by the order they were added.
    void sortAllChildren();
    Scene* getScene() const;

    // Lifecycle: called when the node enters or leaves a running scene.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return _running; }
    // Stops actions and schedules of this node and its children.
    virtual void cleanup();
    // The window changed size. A node that places itself by the window lays itself out again here;
    // this one passes the new size on to its children.
    virtual void onWindowResized(const Size& windowSize);
    // The language of the texts changed: labels draw again, screens set their texts anew. Passed
    // on to every child.
    virtual void onLanguageChanged();

    // Actions (the node retains what it runs).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Schedules. Callbacks run on the engine's thread with the elapsed time.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    void scheduleOnce(SchedulerCallback callback, float delay, const std::string& key);
    void schedule(SchedulerCallback callback, float interval, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses the node's actions, schedules and touch listeners (used while out of the scene).
    void pause();
    void resume();

    // Transforms.
    const Mat4& getNodeToParentTransform() const;
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle in the parent's space (axis-aligned bounds of the transformed box).
    Rect getBoundingBox() const;

    // The node and its children are drawn in a view of their own (Renderer::pushView): moving or
    // zooming the node moves their drawing as one picture, which the still cache can follow.
    void setDrawnAsView(bool view) { _drawnAsView = view; }
    bool isDrawnAsView() const { return _drawnAsView; }

    // Drawing: visit queues the node and its children; draw queues this node's own commands.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);

    virtual void setGLProgramState(GLProgramState* state);
    GLProgramState* getGLProgramState() const { return _programState.get(); }

    // The touch listeners bound to this node follow its lifecycle (see EventDispatcher).
    bool isPausedForEvents() const { return !_running; }

    // Updated by the parent so that cascading opacity and colour reach the children.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // The order in which this node was added among its siblings (ties of local z).
    unsigned getOrderOfArrival() const { return _orderOfArrival; }

protected:
    Node();
    ~Node() override;

    // Called when the displayed colour or opacity changed (sprites rebuild their vertex colours).
    virtual void updateColor() {}
    virtual void onTransformChanged() {}
    void markTransformDirty();

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotationSkewX = 0, _rotationSkewY = 0;
    float _skewX = 0, _skewY = 0;
    bool _ignoreAnchorPointForPosition = false;
    int _localZOrder = 0;
    float _globalZOrder = 0;
    unsigned _orderOfArrival = 0;
    int _tag = INVALID_TAG;
    std::string _name;
    bool _visible = true;
    uint8_t _realOpacity = 255, _displayedOpacity = 255;
    bool _cascadeOpacityEnabled = false;
    Color3B _realColor, _displayedColor;
    bool _cascadeColorEnabled = false;
    bool _drawnAsView = false;

    std::vector<Node*> _children;
    Node* _parent = nullptr;
    bool _childrenNeedSort = false;
    bool _running = false;
    RefPtr<GLProgramState> _programState;

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(size_t index, bool cleanup);

    mutable Mat4 _transform;
    mutable bool _transformDirty = true;
    unsigned _nextArrival = 0;
};

}  // namespace engine
