#pragma once
// What the action suites share: a running root node, frames stepped as the director steps them
// (scheduler, then actions, then the autorelease pool; no drawing), a check that every test gives
// back every object it made, and an interval action that logs its hooks, built the way the
// game's own actions are (override startWithTarget / update / stop).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

namespace action_testing {

constexpr float kFrame = 1.0f / 60;

using Log = std::vector<std::string>;

class LoggingAction final : public engine::ActionInterval {
public:
    static LoggingAction* create(const std::string& name, float duration, Log* log) {
        return engine::createWith(new LoggingAction(), &LoggingAction::init, name, duration, log);
    }
    bool init(const std::string& name, float duration, Log* log) {
        _name = name;
        _log = log;
        return initWithDuration(duration);
    }
    void startWithTarget(engine::Node* target) override {
        ActionInterval::startWithTarget(target);
        _log->push_back(_name + ".start");
    }
    void update(float t) override { _log->push_back(_name + ".update " + engine::stringFormat("%.9g", t)); }
    void stop() override {
        _log->push_back(_name + ".stop");
        ActionInterval::stop();
    }
    LoggingAction* clone() const override { return create(_name, _duration, _log); }
    LoggingAction* reverse() const override { return clone(); }

private:
    LoggingAction() = default;
    std::string _name;
    Log* _log = nullptr;
};

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance();
        _liveAtStart = engine::Ref::liveObjectCount();
        root = engine::Node::create();
        root->onEnter();
    }

    void TearDown() override {
        root->onExit();
        root->cleanup();
        root.reset();
        engine::AutoreleasePool::instance().drain();
        EXPECT_EQ(engine::Ref::liveObjectCount(), _liveAtStart) << "objects leaked or freed twice";
        engine::Director::destroyInstance();
    }

    engine::Node* addNode() {
        engine::Node* node = engine::Node::create();
        root->addChild(node);
        return node;
    }

    static void frame(float dt = kFrame) {
        engine::Director* director = engine::Director::getInstance();
        director->getScheduler()->update(dt);
        director->getActionManager()->update(dt);
        engine::AutoreleasePool::instance().drain();
    }

    static void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) frame(dt);
    }

    engine::RefPtr<engine::Node> root;
    Log log;  // outlives TearDown, which stops what still runs

private:
    long _liveAtStart = 0;
};

}  // namespace action_testing
