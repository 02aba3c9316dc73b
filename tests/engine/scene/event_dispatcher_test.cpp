// Touch delivery through the director's dispatcher on a real running scene: the order of listeners
// by the scene graph, claiming and swallowing, several fingers, all-at-once listeners, wheel
// listeners, and changes to listeners and nodes made by the handlers themselves.

#include "engine/scene/EventDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;
using Lines = std::vector<std::string>;

const char* phaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
    }
    // Reached only for a value that none of the cases names, since each of them returns.
    return "?";
}

// Tells the test when it is gone.
class ProbeNode final : public Node {
public:
    // The flag must outlive the node, because the destructor writes through the pointer.
    static ProbeNode* create(bool* destroyed) {
        auto* node = createWith(new ProbeNode(), &ProbeNode::init);
        // Until this line the pointer is null and the destructor would write through it, so
        // nothing may release the node before it is set.
        node->_destroyed = destroyed;
        return node;
    }

private:
    // Private, as is the destructor: a probe is made through create on the heap and goes through
    // the virtual destructor of Node once its last reference is dropped.
    ProbeNode() = default;
    ~ProbeNode() override { *_destroyed = true; }
    bool* _destroyed = nullptr;
};

// A running scene, named nodes and listeners, fingers by id, and a log of every delivery as
// "<listener> <phase> <touch ids>".
class World final {
public:
    // The scene is entered under the name "scene" so that it can serve as a parent like any added
    // node. The tests send events right after this, with no frame stepped in between.
    World() : _scene(Scene::create()) {
        _nodes["scene"] = _scene.get();
        Director::getInstance()->runWithScene(_scene);
    }
    // The world's own references go before the director does. Left to the members' own destruction
    // they would be released after this body, when the director no longer exists. The raw pointers
    // in _nodes are not followed again.
    ~World() {
        _kept.clear();
        _listeners.clear();
        _fingers.clear();
        _scene.reset();
        Director::destroyInstance();
    }
    // A copy would destroy the one director a second time, and the handlers capture this, so they
    // would still log to the first world.
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    EventDispatcher& dispatcher() const { return *Director::getInstance()->getEventDispatcher(); }
    // An unknown name throws std::out_of_range. The pointer is not owned, so a name must not be
    // looked up to use its node once that node has been destroyed.
    Node* node(const std::string& name) const { return _nodes.at(name); }
    // Not held by the world: only the dispatcher (and an event in flight) keeps a listener.
    EventListener* listener(const std::string& name) const { return _listeners.at(name); }

    // The parent must have been added before, since it is looked up by name; "scene" is there from
    // the start.
    Node* addNode(const std::string& name, const std::string& parent, int z, float globalZ = 0) {
        return adopt(name, Node::create(), parent, z, globalZ);
    }
    // Enters a ready-made node under a name. From addChild on the parent holds it and the map
    // keeps just the address; using a name twice replaces the entry but leaves the earlier node in
    // the tree.
    Node* adopt(const std::string& name, Node* node, const std::string& parent, int z, float globalZ = 0) {
        node->setGlobalZOrder(globalZ);
        _nodes.at(parent)->addChild(node, z);
        _nodes[name] = node;
        return node;
    }

    // On a node by name, or with a fixed priority when node is empty. claims decides each began.
    EventListenerTouchOneByOne* addOneByOne(const std::string& name, const std::string& node,
                                            std::function<bool(Touch*)> claims = nullptr, int priority = 0) {
        auto* listener = EventListenerTouchOneByOne::create();
        // Without a rule the listener claims whatever it hears. The default is needed because
        // calling an empty std::function throws.
        if (!claims) claims = [](Touch*) { return true; };
        // The began is logged before claims is asked, so a declined touch leaves its line too;
        // beganOrder depends on that. The name and the rule are captured by value because the
        // handler outlives this call.
        listener->onTouchBegan = [this, name, claims](Touch* touch, Event*) {
            record(name, TouchPhase::Began, {touch});
            return claims(touch);
        };
        // Builds a handler for one phase. The three phases after began differ in the word logged
        // and have no result to return.
        auto recorder = [this, name](TouchPhase phase) {
            return [this, name, phase](Touch* touch, Event*) { record(name, phase, {touch}); };
        };
        listener->onTouchMoved = recorder(TouchPhase::Moved);
        listener->onTouchEnded = recorder(TouchPhase::Ended);
        listener->onTouchCancelled = recorder(TouchPhase::Cancelled);
        // The listener is registered with its handlers in place, and the caller gets it back
        // afterwards. Tests still change it then, for instance with setSwallowTouches or by
        // clearing onTouchBegan.
        enroll(name, listener, node, priority);
        return listener;
    }

    // Unlike the one-by-one handlers, these get the touches of an event together and return
    // nothing, so they cannot claim. Two fingers moving give one line, such as "layer moved 0,1".
    EventListenerTouchAllAtOnce* addAllAtOnce(const std::string& name, const std::string& node) {
        auto* listener = EventListenerTouchAllAtOnce::create();
        auto recorder = [this, name](TouchPhase phase) {
            return [this, name, phase](const std::vector<Touch*>& touches, Event*) {
                record(name, phase, touches);
                // Overwritten by each delivery, whatever its phase or listener, so a test reads
                // the latest one. The pointers stay valid because _fingers holds the touches.
                delivered = touches;
            };
        };
        listener->onTouchesBegan = recorder(TouchPhase::Began);
        listener->onTouchesMoved = recorder(TouchPhase::Moved);
        listener->onTouchesEnded = recorder(TouchPhase::Ended);
        listener->onTouchesCancelled = recorder(TouchPhase::Cancelled);
        enroll(name, listener, node, 0);
        return listener;
    }

    // Logs "<name> wheel <x>,<y> <clicks>" and takes the turn when `takes`.
    EventListenerWheel* addWheel(const std::string& name, const std::string& node, bool takes) {
        auto* listener = EventListenerWheel::create();
        listener->onWheel = [this, name, takes](const Vec2& at, float clicks) {
            // The numbers are cut to whole ones, so a turn of -2 at (12, 34) on "front" reads
            // "front wheel 12,34 -2". Fractions would be lost from the log.
            log.push_back(name + " wheel " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)) + " " +
                          std::to_string(int(clicks)));
            return takes;
        };
        enroll(name, listener, node, 0);
        return listener;
    }

    // Runs action after the listener's own began handler (the first time only).
    void onFirstBegan(EventListenerTouchOneByOne* listener, std::function<void(Event*)> action) {
        // A copy of the handler as it is now. The wrapper put in its place calls this copy;
        // calling through the listener's field instead would call the wrapper itself without end.
        auto began = listener->onTouchBegan;
        // Shared, because a std::function may be copied and the copies must agree on whether the
        // action has run.
        auto done = std::make_shared<bool>(false);
        listener->onTouchBegan = [began, action, done](Touch* touch, Event* event) {
            // The original handler comes first, so the actor's own began is in the log before
            // anything the action causes, and its claim is settled before the world changes.
            bool claimed = began(touch, event);
            if (!*done) {
                *done = true;
                action(event);
            }
            // The result is a local value, so it stands even when the action has removed this very
            // listener.
            return claimed;
        };
    }

    // The position counts only when an id is first used; for a known id it is ignored and the same
    // Touch comes back. Claims are kept as Touch pointers, so the phases of a finger must use one
    // object. Use moveTo to change its place later.
    Touch* finger(int id, const Vec2& at = Vec2()) {
        auto found = _fingers.find(id);
        if (found != _fingers.end()) return found->second.get();
        Touch* touch = Touch::create(id, at);
        _fingers[id] = touch;
        return touch;
    }

    // Keeps an object alive as long as the world.
    void keep(Ref* object) { _kept.emplace_back(object); }

    // Events arrive between frames, so the autorelease pool has let go of what only it held.
    void send(TouchPhase phase, const std::vector<int>& ids) {
        AutoreleasePool::instance().drain();
        std::vector<Touch*> touches;
        // Fingers not seen before are created here at the default position. A test that cares
        // about the place calls finger(id, at) before its first send.
        for (int id : ids) touches.push_back(finger(id));
        dispatcher().dispatchTouchEvent(phase, touches);
    }
    // The touch is not moved between the phases: the moved phase is sent with an unchanged
    // location, and listeners still hear it.
    void tap(int id) {
        send(TouchPhase::Began, {id});
        send(TouchPhase::Moved, {id});
        send(TouchPhase::Ended, {id});
    }

    Lines log;
    std::vector<Touch*> delivered;  // what the last all-at-once handler got

private:
    // An empty node name selects a fixed priority; with a node the priority argument is ignored.
    // The node must already be known to the world, or the lookup throws.
    void enroll(const std::string& name, EventListener* listener, const std::string& node, int priority) {
        _listeners[name] = listener;
        if (node.empty())
            dispatcher().addEventListenerWithFixedPriority(listener, priority);
        else
            dispatcher().addEventListenerWithSceneGraphPriority(listener, _nodes.at(node));
    }
    void record(const std::string& name, TouchPhase phase, const std::vector<Touch*>& touches) {
        std::string line = name + " " + phaseName(phase) + " ";
        // The comma goes before each id but the first: ids 0 and 1 on "P" in the moved phase give
        // "P moved 0,1".
        for (size_t i = 0; i < touches.size(); ++i) line += (i ? "," : "") + std::to_string(touches[i]->getId());
        log.push_back(line);
    }

    RefPtr<Scene> _scene;
    // Addresses only; the tree, a test or _kept holds the nodes.
    std::map<std::string, Node*> _nodes;
    // Entries stay after a listener has been removed, so one may be looked up only while something
    // else still holds the listener.
    std::map<std::string, EventListener*> _listeners;
    // Held here because send drains the autorelease pool, and the dispatcher is given the same
    // touch again in later phases.
    std::map<int, RefPtr<Touch>> _fingers;
    std::vector<RefPtr<Ref>> _kept;
};

// Everyone declines, so every listener hears the began: the log is the dispatch order.
Lines beganOrder(World& world) {
    // Cleared first, so that repeated calls in one test each return the order of their own event.
    world.log.clear();
    world.send(TouchPhase::Began, {0});
    Lines names;
    // Keeps what stands before the first space: "fixed5 began 0" becomes "fixed5". Listener names
    // must therefore contain no space.
    for (const std::string& line : world.log) names.push_back(line.substr(0, line.find(' ')));
    return names;
}

// Listeners hear a touch in the reverse of the drawing order. Siblings a, b, c, d with local z 0,
// 2, 1, 0 are drawn a, d, c, b, so the touch goes to b, c, d, a.
TEST(EventDispatcherOrder, FrontMostNodeFirstThenFixedPrioritiesLowestFirst) {
    struct NodeRow {
        const char* name;
        const char* parent;
        int z;
        float globalZ;
    };
    struct ListenerRow {
        const char* name;
        const char* node;  // "" for a fixed priority
        // Read only when node is empty; rows with a node leave it at 0.
        int priority;
    };
    struct Case {
        const char* title;
        std::vector<NodeRow> nodes;
        std::vector<ListenerRow> listeners;  // none: one listener per node, named after it
        Lines expected;
    };
    // In the global z case, deep (2) comes before high (1) and low (0), although low has the
    // largest local z. In the fixed priority case the listeners are added out of order, so the
    // result cannot come from the order of registration.
    const std::vector<Case> cases = {
        {"siblings by local z, ties by the order they were added",
         {{"a", "scene", 0, 0}, {"b", "scene", 2, 0}, {"c", "scene", 1, 0}, {"d", "scene", 0, 0}},
         {},
         {"b", "c", "d", "a"}},
        {"children with negative z are behind their parent, the others in front",
         {{"parent", "scene", 0, 0}, {"behind", "parent", -1, 0}, {"front", "parent", 1, 0}, {"level", "parent", 0, 0}},
         {},
         {"front", "level", "parent", "behind"}},
        {"a front sibling's whole subtree is in front of a back sibling's",
         {{"back", "scene", 0, 0},
          {"backChild", "back", 5, 0},
          {"front", "scene", 1, 0},
          {"frontChild", "front", -3, 0}},
         {},
         {"front", "frontChild", "backChild", "back"}},
        {"a higher global z is in front whatever the place in the tree",
         {{"high", "scene", 0, 1}, {"low", "scene", 5, 0}, {"deep", "low", 1, 2}},
         {},
         {"deep", "high", "low"}},
        {"the scene is behind its children, fixed priorities come after the scene graph",
         {{"a", "scene", 0, 0}},
         {{"fixed5", "", 5},
          {"sceneListener", "scene", 0},
          {"fixedMinus1", "", -1},
          {"onA", "a", 0},
          {"fixed5b", "", 5}},
         {"onA", "sceneListener", "fixedMinus1", "fixed5", "fixed5b"}},
        {"listeners of one node keep the order they were added",
         {{"a", "scene", 0, 0}, {"b", "scene", 1, 0}},
         {{"a1", "a", 0}, {"b1", "b", 0}, {"a2", "a", 0}},
         {"b1", "a1", "a2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        World world;
        // Rows are added in the order written, so a parent's row must come before those of its
        // children.
        for (const NodeRow& row : c.nodes) world.addNode(row.name, row.parent, row.z, row.globalZ);
        // Nobody claims, so no listener can keep the touch from those behind it.
        auto decline = [](Touch*) { return false; };
        if (c.listeners.empty())
            for (const NodeRow& row : c.nodes) world.addOneByOne(row.name, row.name, decline);
        // Runs no times when the case lists no listeners, as those were made from the nodes just
        // above.
        for (const ListenerRow& row : c.listeners) world.addOneByOne(row.name, row.node, decline, row.priority);
        EXPECT_EQ(beganOrder(world), c.expected);
    }
}

// No frame is stepped between a reorder and the next event, so the dispatcher must notice the new
// order by the time of the event itself.
TEST(EventDispatcherOrder, FollowsReorderingBetweenEvents) {
    World world;
    for (const char* name : {"a", "b"}) {
        world.addNode(name, "scene", 0);
        world.addOneByOne(name, name, [](Touch*) { return false; });
    }
    // Both have z 0 and b was added later, which puts it in front.
    EXPECT_EQ(beganOrder(world), (Lines{"b", "a"}));
    world.node("scene")->reorderChild(world.node("a"), 0);  // a new arrival among equals
    EXPECT_EQ(beganOrder(world), (Lines{"a", "b"}));
    // The higher z now decides, whichever of the two arrived last.
    world.node("scene")->reorderChild(world.node("b"), 3);
    EXPECT_EQ(beganOrder(world), (Lines{"b", "a"}));
}

TEST(EventDispatcherClaims, OnlyClaimersHearTheRestAndSwallowingHidesTheTouch) {
    // NoBeganHandler is a one-by-one listener that keeps its later handlers but has its began
    // handler taken away.
    enum class Kind { Claims, Declines, NoBeganHandler, AllAtOnce };
    struct Row {
        Kind kind;
        // Not used for an AllAtOnce row, which is set up before swallowing is applied.
        bool swallows;
    };
    struct Case {
        const char* title;
        Row front, back;
        Lines expected;  // for one tap: began, moved, ended
    };
    const std::vector<Case> cases = {
        {"a declined touch goes on to the claimer behind",
         {Kind::Declines, true},
         {Kind::Claims, false},
         {"front began 0", "back began 0", "back moved 0", "back ended 0"}},
        {"a claim without swallowing shares the touch",
         {Kind::Claims, false},
         {Kind::Claims, false},
         {"front began 0", "back began 0", "front moved 0", "back moved 0", "front ended 0", "back ended 0"}},
        {"a swallowing claim hides the touch from those behind",
         {Kind::Claims, true},
         {Kind::Claims, false},
         {"front began 0", "front moved 0", "front ended 0"}},
        {"a listener without a began handler never claims",
         {Kind::NoBeganHandler, true},
         {Kind::Claims, false},
         {"back began 0", "back moved 0", "back ended 0"}},
        {"all-at-once gets what the one-by-one listeners did not swallow",
         {Kind::Claims, false},
         {Kind::AllAtOnce, false},
         {"front began 0", "back began 0", "front moved 0", "back moved 0", "front ended 0", "back ended 0"}},
        {"all-at-once behind a swallowing claim gets nothing",
         {Kind::Claims, true},
         {Kind::AllAtOnce, false},
         {"front began 0", "front moved 0", "front ended 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        World world;
        // Front gets z 2 and back z 1, so their names match the order in which they are asked.
        int z = 2;
        for (const auto& [name, row] : {std::pair{"front", c.front}, std::pair{"back", c.back}}) {
            world.addNode(name, "scene", z--);
            if (row.kind == Kind::AllAtOnce) {
                world.addAllAtOnce(name, name);
                continue;
            }
            auto* listener = world.addOneByOne(name, name, [row](Touch*) { return row.kind == Kind::Claims; });
            // Set for true and false alike, so no case depends on the listener's default.
            listener->setSwallowTouches(row.swallows);
            // Must follow addOneByOne, which installs the recording handler. The moved and ended
            // recorders stay, so a delivery without a claim would show up in the log.
            if (row.kind == Kind::NoBeganHandler) listener->onTouchBegan = nullptr;
        }
        world.tap(0);
        EXPECT_EQ(world.log, c.expected);
    }
}

TEST(EventDispatcherClaims, EndedTouchIsForgottenEvenByAClaimerThatCouldNotHearIt) {
    World world;
    world.addNode("a", "scene", 0);
    auto* listener = world.addOneByOne("a", "a");
    world.send(TouchPhase::Began, {0});
    // The claim is held as the Touch pointer itself, which is why finger must return the same
    // object again.
    ASSERT_EQ(listener->claimedTouches, std::vector<Touch*>{world.finger(0)});
    // Switched off between began and ended, so the listener holds a claim whose end it will not be
    // told about.
    listener->setEnabled(false);
    world.send(TouchPhase::Ended, {0});
    EXPECT_TRUE(listener->claimedTouches.empty());
    listener->setEnabled(true);
    // If the claim had outlived the ended phase, this would add "a moved 0" to the log.
    world.send(TouchPhase::Moved, {0});
    EXPECT_EQ(world.log, Lines{"a began 0"});
}

// One-by-one listeners are served finger by finger: finger 0 goes through front and back before
// finger 1 starts. Claims and swallowing are settled per finger, so with swallowing back loses
// finger 0 and still gets the whole of finger 1.
TEST(EventDispatcherClaims, EachFingerIsClaimedOnItsOwn) {
    struct Case {
        const char* title;
        bool frontSwallows;
        Lines expected;
    };
    // The front listener claims finger 0 only; the back one claims every finger.
    const std::vector<Case> cases = {
        {"without swallowing",
         false,
         {"front began 0", "back began 0", "front began 1", "back began 1",  // both fingers down
          "front moved 0", "back moved 0", "back moved 1",                   // both move
          "back ended 1",                                                    // finger 1 lifts
          "front moved 0", "back moved 0", "front ended 0", "back ended 0"}},
        {"with swallowing",
         true,
         {"front began 0", "front began 1", "back began 1",  //
          "front moved 0", "back moved 1",                   //
          "back ended 1",                                    //
          "front moved 0", "front ended 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        World world;
        world.addNode("front", "scene", 1);
        world.addNode("back", "scene", 0);
        // Front declines finger 1: its "front began 1" is logged, but no later phase of that
        // finger reaches it.
        world.addOneByOne("front", "front", [](Touch* touch) { return touch->getId() == 0; })
            ->setSwallowTouches(c.frontSwallows);
        world.addOneByOne("back", "back");
        world.send(TouchPhase::Began, {0, 1});
        world.send(TouchPhase::Moved, {0, 1});
        world.send(TouchPhase::Ended, {1});
        world.send(TouchPhase::Moved, {0});
        world.send(TouchPhase::Ended, {0});
        EXPECT_EQ(world.log, c.expected);
    }
}

// Front claims finger 0 in both cases; what changes is whether it swallows it. The locations are
// checked for the fingers that get through.
TEST(EventDispatcherAllAtOnce, GetsEveryUnswallowedFingerWithItsLocations) {
    struct Case {
        const char* title;
        bool frontSwallowsFinger0;
        std::vector<int> expectedIds;
    };
    const std::vector<Case> cases = {
        {"a pinch of two fingers", false, {0, 1}},
        {"a finger swallowed in front is left out", true, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        World world;
        world.addNode("front", "scene", 1);
        world.addNode("layer", "scene", 0);
        world.addOneByOne("front", "front", [](Touch* touch) { return touch->getId() == 0; })
            ->setSwallowTouches(c.frontSwallowsFinger0);
        world.addAllAtOnce("layer", "layer");
        // The fingers are placed before the first send, which would otherwise create them at the
        // default position.
        world.finger(0, Vec2(10, 10));
        world.finger(1, Vec2(50, 50));
        world.send(TouchPhase::Began, {0, 1});
        world.finger(0)->moveTo(Vec2(12, 15));
        world.finger(1)->moveTo(Vec2(40, 60));
        // The second move before the event makes (40, 60) the previous location, while the start
        // stays at (50, 50). The delta is then (4, 1), the last step and not the whole way.
        world.finger(1)->moveTo(Vec2(44, 61));
        world.send(TouchPhase::Moved, {0, 1});

        std::vector<int> ids;
        // These are the touches of the moved phase, which replaced those of the began phase in
        // delivered.
        for (Touch* touch : world.delivered) ids.push_back(touch->getId());
        EXPECT_EQ(ids, c.expectedIds);
        struct Expected {
            Vec2 location, previous, start;
        };
        const std::map<int, Expected> expected = {
            {0, {Vec2(12, 15), Vec2(10, 10), Vec2(10, 10)}},
            {1, {Vec2(44, 61), Vec2(40, 60), Vec2(50, 50)}},
        };
        for (Touch* touch : world.delivered) {
            // Looked up by id, since with finger 0 swallowed the first touch delivered is finger
            // 1.
            const Expected& e = expected.at(touch->getId());
            EXPECT_EQ(touch->getLocation(), e.location);
            EXPECT_EQ(touch->getPreviousLocation(), e.previous);
            EXPECT_EQ(touch->getStartLocation(), e.start);
            EXPECT_EQ(touch->getDelta(), e.location - e.previous);
        }
    }
}

// Listeners A, B, C front to back claim everything without swallowing; P is an all-at-once listener
// behind them. One of them changes the world in its first began; then finger 0 moves and finger 1
// goes down.
TEST(EventDispatcherWheel, GoesFrontMostFirstUntilTakenAndNeverToTouchListeners) {
    struct Case {
        const char* title;
        bool frontTakes;
        // Runs once all listeners are registered and before the single wheel event.
        std::function<void(World&)> arrange;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"the front listener takes it", true, [](World&) {}, {"front wheel 12,34 -2"}},
        {"a declined turn goes on behind", false, [](World&) {}, {"front wheel 12,34 -2", "back wheel 12,34 -2"}},
        {"a paused node's listener is passed over",
         true,
         [](World& world) { world.node("front")->removeFromParentAndCleanup(false); },
         {"back wheel 12,34 -2"}},
        {"a disabled listener is passed over",
         true,
         [](World& world) { world.listener("front")->setEnabled(false); },
         {"back wheel 12,34 -2"}},
        {"dispatcher off", true, [](World& world) { world.dispatcher().setEnabled(false); }, {}},
        {"no new touches taken", true, [](World& world) { world.dispatcher().setTakesNewTouches(false); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        World world;
        // Holds the node for the case that detaches it: without this reference, leaving the scene
        // could destroy it, and the case would no longer be about a paused node.
        RefPtr<Node> front = world.addNode("front", "scene", 2);
        world.addNode("touch", "scene", 1);
        world.addNode("back", "scene", 0);
        world.addWheel("front", "front", c.frontTakes);
        // The touch listeners sit between the two wheel listeners, so a wheel event that reached
        // them would leave an extra line in the log.
        world.addOneByOne("touch", "touch");
        world.addAllAtOnce("touches", "touch");
        world.addWheel("back", "back", true);
        // Where front is passed over it is still set to take the turn, so a line from back shows
        // that front was not asked at all.
        c.arrange(world);
        world.dispatcher().dispatchWheelEvent(Vec2(12, 34), -2);
        EXPECT_EQ(world.log, c.expected);
    }
}

// A gesture under way ends as it would while new touches are refused; a finger that went down
// meanwhile is never heard, not even once they are taken again; a cancelled gesture is heard
// cancelled and then no more.
TEST(EventDispatcherNewTouches, GesturesUnderWayEndAndNoNewOneStarts) {
    struct Case {
        const char* title;
        std::function<void(World&)> play;
        Lines expected;
        // Touches the dispatcher still counts after play. In the second case finger 0 is still
        // down and gives 1; finger 1 is down as well but was refused, so it does not count.
        size_t inProgressAfter;
    };
    // The sense is turned round: refusing true sets taking new touches to false.
    auto refuse = [](World& world, bool refused) { world.dispatcher().setTakesNewTouches(!refused); };
    const std::vector<Case> cases = {
        {"a drag under way goes on to its end",
         [refuse](World& world) {
             world.send(TouchPhase::Began, {0});
             refuse(world, true);
             world.send(TouchPhase::Moved, {0});
             world.send(TouchPhase::Ended, {0});
         },
         {"one began 0", "all began 0", "one moved 0", "all moved 0", "one ended 0", "all ended 0"},
         0},
        {"a second finger down meanwhile is never heard",
         [refuse](World& world) {
             world.send(TouchPhase::Began, {0});
             refuse(world, true);
             world.send(TouchPhase::Began, {1});
             refuse(world, false);
             // Both fingers move, yet the all-at-once listener gets "all moved 0" and not "0,1":
             // finger 1 stays left out although new touches are taken again.
             world.send(TouchPhase::Moved, {0, 1});
         },
         {"one began 0", "all began 0", "one moved 0", "all moved 0"},
         1},
        {"once it lifts, that finger is forgotten",
         [refuse](World& world) {
             refuse(world, true);
             // The whole tap passes unheard, and its ended phase clears the refusal of finger 1.
             // The next tap uses the same id and the same Touch object and is heard in full.
             world.tap(1);
             refuse(world, false);
             world.tap(1);
         },
         {"one began 1", "all began 1", "one moved 1", "all moved 1", "one ended 1", "all ended 1"},
         0},
        {"a cancelled gesture is heard cancelled, then no more",
         [](World& world) {
             world.send(TouchPhase::Began, {0});
             // Sends the cancelled phase to both listeners at once. The moved and ended that
             // follow find no touch in progress and add nothing.
             world.dispatcher().cancelTouchesInProgress();
             world.send(TouchPhase::Moved, {0});
             world.send(TouchPhase::Ended, {0});
         },
         {"one began 0", "all began 0", "one cancelled 0", "all cancelled 0"},
         0},
        {"a finger lifted while the dispatcher is off is no longer in progress",
         [](World& world) {
             world.send(TouchPhase::Began, {0});
             world.dispatcher().setEnabled(false);
             // Nothing is delivered while the dispatcher is off, but the lifted finger must still
             // leave the count, which ends at 0.
             world.send(TouchPhase::Ended, {0});
         },
         {"one began 0", "all began 0"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        World world;
        world.addNode("one", "scene", 1);
        world.addNode("all", "scene", 0);
        // Claims every touch with swallowing left at its default; the expected lines from "all"
        // show that the default shares the touch.
        world.addOneByOne("one", "one");
        world.addAllAtOnce("all", "all");
        c.play(world);
        EXPECT_EQ(world.log, c.expected);
        EXPECT_EQ(world.dispatcher().touchesInProgress(), c.inProgressAfter);
    }
}

TEST(EventDispatcherChanges, HandlersMayChangeListenersAndNodesDuringDispatch) {
    struct Case {
        const char* title;
        // The listener whose first began runs the action.
        const char* actor;
        std::function<void(World&, Event*)> action;
        Lines expected;
    };
    // The first case is the pattern the others depart from. A one-by-one listener that missed
    // "began 0" has no claim and so misses "moved 0" too. P needs no claim: when A stops the first
    // event, P misses the began but still gets "P moved 0".
    const std::vector<Case> cases = {
        {"nothing changes",
         "A",
         [](World&, Event*) {},
         {"A began 0", "B began 0", "C began 0", "P began 0", "A moved 0", "B moved 0", "C moved 0", "P moved 0",
          "A began 1", "B began 1", "C began 1", "P began 1"}},
        {"a listener removes itself",
         "A",
         [](World& world, Event*) { world.dispatcher().removeEventListener(world.listener("A")); },
         {"A began 0", "B began 0", "C began 0", "P began 0", "B moved 0", "C moved 0", "P moved 0", "B began 1",
          "C began 1", "P began 1"}},
        {"a listener removes one behind it",
         "A",
         [](World& world, Event*) { world.dispatcher().removeEventListener(world.listener("B")); },
         {"A began 0", "C began 0", "P began 0", "A moved 0", "C moved 0", "P moved 0", "A began 1", "C began 1",
          "P began 1"}},
        {"a listener removes the node of one behind it",
         "A",
         [](World& world, Event*) { world.node("C")->removeFromParent(); },
         {"A began 0", "B began 0", "P began 0", "A moved 0", "B moved 0", "P moved 0", "A began 1", "B began 1",
          "P began 1"}},
        {"a listener detaches the node of one behind it, keeping its listener",
         "A",
         [](World& world, Event*) {
             // The reference must be taken before the removal, which could otherwise destroy the
             // node. C then lives on outside the scene with its listener registered but paused.
             world.keep(world.node("C"));
             world.node("C")->removeFromParentAndCleanup(false);
         },
         {"A began 0", "B began 0", "P began 0", "A moved 0", "B moved 0", "P moved 0", "A began 1", "B began 1",
          "P began 1"}},
        {"a listener removes every listener",
         "B",
         [](World& world, Event*) { world.dispatcher().removeAllEventListeners(); },
         {"A began 0", "B began 0"}},
        {"a listener removed and added again waits for the next event",
         "A",
         [](World& world, Event*) {
             world.dispatcher().removeEventListener(world.listener("B"));
             // Added back under the same address, which is still valid because the event in flight
             // holds the listener. B was absent from the rest of "began 0", so it is next heard at
             // "began 1".
             world.dispatcher().addEventListenerWithSceneGraphPriority(world.listener("B"), world.node("B"));
         },
         {"A began 0", "C began 0", "P began 0", "A moved 0", "C moved 0", "P moved 0", "A began 1", "B began 1",
          "C began 1", "P began 1"}},
        {"a listener added in front starts with the next event",
         "B",
         [](World& world, Event*) {
             // With z 10 the new node is in front of A, B and C. It takes no part in the event
             // under way and has no claim on finger 0, so its first line is "D began 1", ahead of
             // the others.
             world.addNode("D", "scene", 10);
             world.addOneByOne("D", "D");
         },
         {"A began 0", "B began 0", "C began 0", "P began 0", "A moved 0", "B moved 0", "C moved 0", "P moved 0",
          "D began 1", "A began 1", "B began 1", "C began 1", "P began 1"}},
        {"a listener stops the event",
         "A",
         [](World&, Event* event) { event->stopPropagation(); },
         {"A began 0", "A moved 0", "P moved 0", "A began 1", "B began 1", "C began 1", "P began 1"}},
        {"a listener switches the dispatcher off",
         "A",
         [](World& world, Event*) { world.dispatcher().setEnabled(false); },
         {"A began 0"}},
        {"a listener disables the one behind it",
         "A",
         [](World& world, Event*) { world.listener("B")->setEnabled(false); },
         {"A began 0", "C began 0", "P began 0", "A moved 0", "C moved 0", "P moved 0", "A began 1", "C began 1",
          "P began 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        World world;
        // Keeps the one-by-one type that onFirstBegan needs; World::listener returns the base
        // type.
        std::map<std::string, EventListenerTouchOneByOne*> listeners;
        // A, B and C get z 3, 2 and 1, and P is put at 0 behind them.
        int z = 3;
        for (const char* name : {"A", "B", "C"}) {
            world.addNode(name, "scene", z--);
            listeners[name] = world.addOneByOne(name, name);
        }
        world.addNode("P", "scene", 0);
        world.addAllAtOnce("P", "P");
        world.onFirstBegan(listeners.at(c.actor), [&world, &c](Event* event) { c.action(world, event); });
        // The change happens inside this event. The moved phase then shows which claims survived
        // it, and the second finger shows what a fresh touch meets; the action does not run again
        // for it.
        world.send(TouchPhase::Began, {0});
        world.send(TouchPhase::Moved, {0});
        world.send(TouchPhase::Began, {1});
        EXPECT_EQ(world.log, c.expected);
    }
}

TEST(EventDispatcherChanges, NodeRemovingItselfInItsOwnBeganIsGoneAndSilent) {
    World world;
    bool destroyed = false;
    world.adopt("gate", ProbeNode::create(&destroyed), "scene", 1);
    world.addNode("title", "scene", 0);
    auto* gate = world.addOneByOne("gate", "gate");
    world.addOneByOne("title", "title");
    // The gate claims finger 0 and is then taken out of the tree while its handler is still
    // running, so the dispatcher must get through the rest of the event without touching the node.
    world.onFirstBegan(gate, [&world](Event*) { world.node("gate")->removeFromParent(); });
    // Only the scene holds the gate, so removing it destroys it inside its own handler.
    world.send(TouchPhase::Began, {0});
    EXPECT_TRUE(destroyed);
    // The gate's listener went with its node; the one left belongs to title.
    EXPECT_EQ(world.dispatcher().listenerCount(), 1u);
    // The gate had claimed this finger, but no "gate ended 0" may appear. Title, which claimed it
    // as well, hears the end.
    world.send(TouchPhase::Ended, {0});
    world.tap(1);
    EXPECT_EQ(world.log, (Lines{"gate began 0", "title began 0", "title ended 0", "title began 1", "title moved 1",
                                "title ended 1"}));
}

TEST(EventDispatcherReach, OnlyListenersOfRunningNodesOnAnEnabledDispatcherHear) {
    struct Case {
        const char* title;
        std::function<void(World&, Node*)> arrange;  // the node starts in the scene
        bool hears;
        // Counts registered listeners whether or not they can hear: a paused or disabled one still
        // gives 1, and removal with cleanup gives 0.
        size_t listenerCount;
    };
    const std::vector<Case> cases = {
        {"in the running scene", [](World&, Node*) {}, true, 1},
        // Hidden nodes still hear touches; handlers that care test visibility themselves.
        {"hidden", [](World&, Node* node) { node->setVisible(false); }, true, 1},
        {"detached without cleanup: kept but paused",
         [](World&, Node* node) { node->removeFromParentAndCleanup(false); }, false, 1},
        {"detached and added back",
         [](World& world, Node* node) {
             node->removeFromParentAndCleanup(false);
             // Leaving without cleanup paused the listener; coming back into the running scene
             // makes it hear again with no new registration.
             world.node("scene")->addChild(node);
         },
         true, 1},
        {"removed with cleanup", [](World&, Node* node) { node->removeFromParent(); }, false, 0},
        {"in a scene that does not run",
         [](World& world, Node* node) {
             node->removeFromParentAndCleanup(false);
             Scene* idle = Scene::create();
             // Held for the life of the world, because send drains the autorelease pool and an
             // idle scene held by nothing else would be gone before the tap.
             world.keep(idle);
             idle->addChild(node);
         },
         false, 1},
        {"listener disabled", [](World& world, Node*) { world.listener("a")->setEnabled(false); }, false, 1},
        {"dispatcher off", [](World& world, Node*) { world.dispatcher().setEnabled(false); }, false, 1},
        {"dispatcher off and on again",
         [](World& world, Node*) {
             world.dispatcher().setEnabled(false);
             world.dispatcher().setEnabled(true);
         },
         true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        World world;
        // Keeps the node alive while arrange has it out of the scene, so that it can be added back
        // or stay detached with its listener.
        RefPtr<Node> node = world.addNode("a", "scene", 0);
        world.addOneByOne("a", "a");
        c.arrange(world, node);
        world.tap(0);
        // Any line counts as hearing; the order and the phases are covered by other tests.
        EXPECT_EQ(!world.log.empty(), c.hears);
        EXPECT_EQ(world.dispatcher().listenerCount(), c.listenerCount);
    }
}

TEST(EventDispatcherReach, NodeNeverAddedToTheSceneHearsNothing) {
    World world;
    // The node has no parent to hold it, so this reference keeps it through the pool drain in
    // send.
    RefPtr<Node> loose = Node::create();
    auto* listener = EventListenerTouchOneByOne::create();
    bool heard = false;
    // The assignment is also the result, so the listener would claim the touch if it were asked.
    listener->onTouchBegan = [&heard](Touch*, Event*) { return heard = true; };
    world.dispatcher().addEventListenerWithSceneGraphPriority(listener, loose);
    world.send(TouchPhase::Began, {0});
    EXPECT_FALSE(heard);
}

TEST(EventDispatcherLifetime, TearingDownReleasesListenersThatHoldNodesWithListeners) {
    bool destroyed = false;
    // Taken before the world makes its scene and listeners, so the same number must come back once
    // the world is gone.
    const long objectsBefore = Ref::liveObjectCount();
    {
        World world;
        // Only a fixed-priority listener's handler (dropped last, when the director goes) holds the
        // loose node; the node's own listener must be dropped with it, from inside that release.
        RefPtr<Node> loose = ProbeNode::create(&destroyed);
        auto* inner = EventListenerTouchOneByOne::create();
        inner->onTouchBegan = [](Touch*, Event*) { return true; };
        world.dispatcher().addEventListenerWithSceneGraphPriority(inner, loose);
        // The empty node name gives this listener a fixed priority, so it depends on no node.
        auto* outer = world.addOneByOne("outer", "");
        // The handler captures the RefPtr by copy and so holds the node for as long as the
        // listener exists. No moved phase is sent; the capture is all that matters here.
        outer->onTouchMoved = [loose](Touch*, Event*) {};
        loose.reset();
        // Sent mainly for the pool drain at its start: after it the handler's capture alone keeps
        // the node, as the next check confirms.
        world.send(TouchPhase::Began, {0});
        EXPECT_FALSE(destroyed);
    }
    // The references fall in a chain: the outer listener goes, its handler lets go of the node,
    // and the node's end drops the inner listener while the dispatcher is still letting go of its
    // own.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Ref::liveObjectCount(), objectsBefore);
}

}  // namespace
