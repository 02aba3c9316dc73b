/*
 * Implements the scene tree: ownership of children, their drawing order, the enter and exit hooks,
 * cascaded opacity and colour, and transforms. Setters store values and mark the cached local
 * matrix dirty; it is rebuilt when next asked for, and visit multiplies it down the tree while
 * queuing drawing. Actions and schedules are handed to the director's managers with the node as
 * their target, paused while the node is not running. Hooks that may change the child list work on
 * retained copies.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace engine {

Node* Node::create() { return createWith(new Node(), &Node::init); }

Node::Node() = default;

Node::~Node() {
    // Others may still hold references to a child, so its parent pointer is cleared before the
    // release.
    for (Node* child : _children) {
        child->_parent = nullptr;
        child->release();
    }
    Director* director = Director::getInstance();
    // The managers know this node as a target, so its entries must go before its memory does. Each
    // manager is checked for null first.
    if (director->getActionManager()) director->getActionManager()->removeAllActionsFromTarget(this);
    if (director->getScheduler()) director->getScheduler()->unscheduleAllForTarget(this);
    if (director->getEventDispatcher()) director->getEventDispatcher()->removeEventListenersForTarget(this);
}

// Only the node's own matrix is cached. World transforms are composed on request, so descendants
// need no marking.
void Node::markTransformDirty() {
    _transformDirty = true;
    onTransformChanged();
}

void Node::setPosition(const Vec2& position) {
    if (_position == position) return;
    _position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (_anchorPoint == anchor) return;
    _anchorPoint = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (_contentSize == size) return;
    _contentSize = size;
    markTransformDirty();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) { setScale(scaleX, _scaleY); }
void Node::setScaleY(float scaleY) { setScale(_scaleX, scaleY); }

void Node::setRotation(float degrees) {
    // Equal values turn both axes by the same angle, which is a plain rotation; the separate
    // setters let them differ.
    _rotationSkewX = _rotationSkewY = degrees;
    markTransformDirty();
}

void Node::setRotationSkewX(float degrees) {
    _rotationSkewX = degrees;
    markTransformDirty();
}

void Node::setRotationSkewY(float degrees) {
    _rotationSkewY = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    _skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    _skewY = degrees;
    markTransformDirty();
}

void Node::setLocalZOrder(int z) {
    if (_parent) {
        // Goes through the parent, which must flag its list for sorting and renew the order of
        // arrival.
        _parent->reorderChild(this, z);
    } else {
        _localZOrder = z;
    }
}

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    uint8_t parentOpacity = 255;
    // The parent's displayed value counts only if the parent cascades; otherwise 255 leaves the
    // node's own opacity unscaled.
    if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The requested opacity is kept apart from the displayed one, so repeated updates lose
    // nothing: 128 under a parent shown at 128 displays 128 * 128 / 255 = 64, and returns to 128
    // when the parent goes back to 255.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    updateColor();
    if (_cascadeOpacityEnabled)
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    _cascadeOpacityEnabled = enabled;
    uint8_t parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
    // With cascading off, the update above no longer reaches the children, so they are reset here
    // to drop the factor they had taken from this node.
    if (!enabled)
        for (Node* child : _children) child->updateDisplayedOpacity(255);
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled by the parent's, so white leaves the colour as it is.
    _displayedColor = Color3B(static_cast<uint8_t>(_realColor.r * parentColor.r / 255),
                              static_cast<uint8_t>(_realColor.g * parentColor.g / 255),
                              static_cast<uint8_t>(_realColor.b * parentColor.b / 255));
    updateColor();
    if (_cascadeColorEnabled)
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled) {
    _cascadeColorEnabled = enabled;
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

// The shorter overloads keep the child's present z and tag and end in the three-argument one,
// which does the work. Null is ignored.
void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    addChild(child, localZOrder, child->_tag);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // A node has one parent at most; it must be removed from the old one before it is added here.
    if (child->_parent) {
        ENGINE_ASSERT(false, "child already has a parent");
        return;
    }
    child->_tag = tag;
    insertChild(child, localZOrder);
    // The cascaded values are set before onEnter, so the hook already sees the displayed opacity
    // and colour.
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(_displayedOpacity);
    if (_cascadeColorEnabled) child->updateDisplayedColor(_displayedColor);
    // Joining a running parent fires both hooks at once. Otherwise the child waits for the
    // parent's own onEnter.
    if (_running && !child->_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int localZOrder) {
    // The list holds plain pointers, so this retain is the parent's ownership; detachChild or the
    // destructor releases it.
    child->retain();
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = ++_nextArrival;
    _children.push_back(child);
    // Sorting is put off until the next sortAllChildren, so adding many children costs one sort.
    _childrenNeedSort = true;
}

// A node that is not in this list is left alone.
void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) detachChild(static_cast<size_t>(it - _children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::detachChild(size_t index, bool cleanup) {
    Node* child = _children[index];
    // Keep the child alive through its exit hooks even if they drop other references.
    child->retain();
    // The exit hooks and cleanup run while the child is still attached, so they can still reach
    // its parent and scene.
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The exit hooks may have changed the list; find the child again.
    auto it = std::find(_children.begin(), _children.end(), child);
    // If a hook has already removed the child, the list's reference is gone as well, and a second
    // release here would be one too many. The final release below balances the retain at the top.
    if (it != _children.end()) {
        _children.erase(it);
        child->_parent = nullptr;
        child->release();
    }
    child->release();
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

// Takes the last child and checks the list afresh each time round, so it copes with hooks that
// remove siblings. Children added by hooks are removed too.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!_children.empty()) detachChild(_children.size() - 1, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children)
        if (child->_name == name) return child;
    return nullptr;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    child->_localZOrder = localZOrder;
    // A fresh arrival number puts the child after siblings of equal z, even if its z is unchanged.
    // With A (arrival 1) and B (arrival 2) both at z 0, reordering A to 0 gives it 3, and it is
    // then drawn over B.
    child->_orderOfArrival = ++_nextArrival;
    _childrenNeedSort = true;
}

void Node::sortAllChildren() {
    if (!_childrenNeedSort) return;
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _childrenNeedSort = false;
}

// Climbs to the root and returns null if that is not a Scene, as for a detached subtree. A scene
// at the root returns itself.
Scene* Node::getScene() const {
    const Node* node = this;
    while (node->_parent) node = node->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their hooks is entered by addChild
    // itself. The loop's checks skip children that have since left or are already running.
    _running = true;
    resume();
    // Children may be added or removed by a child's onEnter: iterate over a retained copy.
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (auto& child : children)
        if (child->_parent == this && !child->_running) child->onEnter();
}

void Node::onWindowResized(const Size& windowSize) {
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    // A child that an earlier sibling's handler removed is skipped.
    for (auto& child : children)
        if (child->_parent == this) child->onWindowResized(windowSize);
}

void Node::onLanguageChanged() {
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (auto& child : children)
        if (child->_parent == this) child->onLanguageChanged();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (auto& child : children) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (auto& child : children) child->onExitTransitionDidStart();
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so a child added by one of their hooks is not entered into
    // a node that is leaving.
    _running = false;
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (auto& child : children)
        if (child->_running) child->onExit();
}

// Works through the whole subtree but detaches nothing and leaves the running flag alone. Unlike
// pause, it drops actions, schedules and listeners, so a later onEnter has none of them to resume.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (auto* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->removeEventListenersForTarget(this);
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (auto& child : children) child->cleanup();
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // On a node that is not running the action is added paused; resume, called from onEnter, sets
    // it going. Actions can therefore be queued before the node joins a scene.
    Director::getInstance()->getActionManager()->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // Follows the same rule as runAction: paused until the node enters.
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::scheduleOnce(SchedulerCallback callback, float delay, const std::string& key) {
    Director::getInstance()->getScheduler()->scheduleOnce(std::move(callback), this, delay, !_running, key);
}

void Node::schedule(SchedulerCallback callback, float interval, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, Scheduler::REPEAT_FOREVER, 0,
                                                      !_running, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

// Asks for this node alone; children are paused by their own onExit. The running flag, which
// isPausedForEvents reads, is left unchanged.
void Node::pause() {
    Director::getInstance()->getScheduler()->pauseTarget(this);
    Director::getInstance()->getActionManager()->pauseTarget(this);
}

void Node::resume() {
    Director::getInstance()->getScheduler()->resumeTarget(this);
    Director::getInstance()->getActionManager()->resumeTarget(this);
}

// Returns the cached matrix unless a setter marked it dirty. Position (100, 50), size 40 x 20,
// anchor (0.5, 0.5) and scale 2 give an anchor of (20, 10) points and a translation part of (100 -
// 40, 50 - 20) = (60, 30), so the anchor itself lands on (100, 50).
const Mat4& Node::getNodeToParentTransform() const {
    if (!_transformDirty) return _transform;
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 translation = _position;
    // Adding the anchor makes the position refer to the bottom-left corner of the unscaled,
    // unrotated box, while the anchor remains the pivot.
    if (_ignoreAnchorPointForPosition) translation += anchor;

    // T(translation) · R · K(skew) · S(scale) · T(−anchor). Rotation is clockwise: the x axis turns
    // by the y rotation skew and the y axis by the x rotation skew.
    float rx = -degreesToRadians(_rotationSkewX), ry = -degreesToRadians(_rotationSkewY);
    // At a rotation of 90 the angle is -90, so the x axis maps to (0, -1) and the y axis to (1,
    // 0), a clockwise quarter turn.
    float ax = std::cos(ry), ay = std::sin(ry);   // image of the x axis
    float bx = -std::sin(rx), by = std::cos(rx);  // image of the y axis
    float tanX = std::tan(degreesToRadians(_skewX)), tanY = std::tan(degreesToRadians(_skewY));
    // Linear part L = R · K · S, with K = [1 tanX; tanY 1].
    float k00 = _scaleX, k01 = tanX * _scaleY, k10 = tanY * _scaleX, k11 = _scaleY;
    float l00 = ax * k00 + bx * k10, l01 = ax * k01 + bx * k11;
    float l10 = ay * k00 + by * k10, l11 = ay * k01 + by * k11;

    Mat4& m = _transform;
    m.setIdentity();
    m.m[0] = l00;
    m.m[1] = l10;
    m.m[4] = l01;
    m.m[5] = l11;
    // Subtracting the anchor's image under the linear part makes the anchor point land exactly on
    // the translation.
    m.m[12] = translation.x - (l00 * anchor.x + l01 * anchor.y);
    m.m[13] = translation.y - (l10 * anchor.x + l11 * anchor.y);
    _transformDirty = false;
    return _transform;
}

Mat4 Node::getNodeToWorldTransform() const {
    Mat4 transform = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform applies first. The
    // result is not cached; the cost grows with depth.
    for (const Node* p = _parent; p; p = p->_parent) transform = p->getNodeToParentTransform() * transform;
    return transform;
}

Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverseAffine(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().transformPoint(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().transformPoint(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Moves the origin to the anchor: in a 40 x 20 node anchored at its centre, local (25, 10)
    // becomes (5, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // The anchor is added before the conversion because the offset is in the node's own space.
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

// Covers this node's content size only; children reaching outside it do not enlarge the box.
Rect Node::getBoundingBox() const { return getNodeToParentTransform().transformBounds(_contentSize); }

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // A hidden node skips its whole subtree.
    if (!_visible) return;
    Mat4 transform = parentTransform * getNodeToParentTransform();
    if (_drawnAsView) {
        renderer->pushView(transform);
        // The view now carries the transform, so the node and its children start from identity;
        // otherwise it would be applied twice.
        transform = Mat4::identity();
    }
    sortAllChildren();
    size_t i = 0;
    // Children with negative z go behind the node's own drawing. The index carries on into the
    // second loop, which draws the rest in front.
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i)
        _children[i]->visit(renderer, transform, parentFlags);
    // Set after the children behind have been visited, since their visits make themselves the
    // current node.
    renderer->setCurrentNode(this);
    draw(renderer, transform, parentFlags);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, transform, parentFlags);
    if (_drawnAsView) renderer->popView();
}

void Node::draw(Renderer*, const Mat4&, uint32_t) {}

void Node::setGLProgramState(GLProgramState* state) { _programState = state; }

}  // namespace engine
