// The action manager: every way an action can end stops it exactly once, nodes may remove
// themselves (or others) from inside an action, running-action counts debounce the game's
// buttons, and paused nodes keep their actions where they were.

#include <functional>
#include <ostream>

#include "ActionTestSupport.h"
#include "engine/action/Actions.h"
#include "support/common/LogCapture.h"

using namespace engine;
using action_testing::ActionTest;
using action_testing::kFrame;
using action_testing::Log;
using action_testing::LoggingAction;

namespace {

constexpr int kTag = 7;

// Runs `function` during frame 3's scheduler step, outside the action step.
void inFrame3(Node* node, std::function<void()> function) {
    node->scheduleOnce([function](float) { function(); }, 2.5f * kFrame, "end");
}

// Runs `function` during frame 3's action step, from an action of `runner`.
void inFrame3ActionStep(Node* runner, std::function<void()> function) {
    runner->runAction(Sequence::create(DelayTime::create(2 * kFrame), CallFunc::create(std::move(function))));
}

struct EndCase {
    const char* name;
    // Arranges the end of the logged action, which `node` runs right after this.
    std::function<void(Node* root, Node* node, Action* logged)> arrange;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ActionEnd : public ActionTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ActionEnd, StopsExactlyOnceAndNeverUpdatesAfterwards) {
    Node* node = addNode();
    RefPtr<Action> logged = LoggingAction::create("a", 0.1f, &log);
    logged->setTag(kTag);
    GetParam().arrange(root.get(), node, logged.get());
    node->runAction(logged.get());
    frames(20);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.stop"), 1) << ::testing::PrintToString(log);
    EXPECT_EQ(log.back(), "a.stop") << ::testing::PrintToString(log);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ActionEnd,
    ::testing::Values(
        EndCase{"finishes", [](Node*, Node*, Action*) {}},
        EndCase{"stop_action",
                [](Node*, Node* node, Action* a) { inFrame3(node, [node, a] { node->stopAction(a); }); }},
        EndCase{"stop_by_tag",
                [](Node*, Node* node, Action*) { inFrame3(node, [node] { node->stopActionByTag(kTag); }); }},
        EndCase{"stop_all", [](Node*, Node* node, Action*) { inFrame3(node, [node] { node->stopAllActions(); }); }},
        EndCase{"removed_with_cleanup",
                [](Node*, Node* node, Action*) { inFrame3(node, [node] { node->removeFromParent(); }); }},
        // Paused while out of the tree, stopped when the node is destroyed.
        EndCase{"node_destroyed", [](Node*, Node* node,
                                     Action*) { inFrame3(node, [node] { node->removeFromParentAndCleanup(false); }); }},
        EndCase{"manager_cleared",
                [](Node*, Node* node, Action*) {
                    inFrame3(node, [] { Director::getInstance()->getActionManager()->removeAllActions(); });
                }},
        EndCase{"node_removed_by_its_other_action",
                [](Node*, Node* node, Action*) { inFrame3ActionStep(node, [node] { node->removeFromParent(); }); }},
        EndCase{"node_released_by_its_other_action",
                [](Node*, Node* node, Action*) {
                    inFrame3ActionStep(node, [node] { node->removeFromParentAndCleanup(false); });
                }},
        EndCase{"node_removed_by_another_node",
                [](Node* root, Node* node, Action*) {
                    Node* other = Node::create();
                    root->addChild(other);
                    inFrame3ActionStep(other, [node] { node->removeFromParent(); });
                }}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// The action that removes the node is the one being stepped; its stop must wait for its step.
TEST_F(ActionTest, AnActionThatRemovesItsOwnNodeIsStoppedOnceAfterItsStep) {
    for (bool cleanup : {true, false}) {
        log.clear();
        Node* node = addNode();
        // The remover comes first: the parts after it still touch the node in that step.
        auto* remover =
            Sequence::create(DelayTime::create(2 * kFrame),
                             CallFunc::create([node, cleanup] { node->removeFromParentAndCleanup(cleanup); }));
        node->runAction(
            Spawn::create(remover, LoggingAction::create("a", 1.0f, &log), MoveBy::create(1.0f, Vec2(60, 0))));
        frames(10);
        EXPECT_EQ(root->getChildrenCount(), 0u);
        EXPECT_EQ(std::count(log.begin(), log.end(), "a.stop"), 1) << "cleanup " << cleanup;
        EXPECT_EQ(log.back(), "a.stop");
    }
}

// A finished callback may hold the last reference of a node that runs actions of its own.
TEST_F(ActionTest, ReleasingAFinishedActionMayDestroyANodeThatRunsActions) {
    RefPtr<Node> held = Node::create();
    Node* node = addNode();
    // Finishing after the autorelease pool let go of it, its release is the last one.
    node->runAction(Sequence::create(DelayTime::create(2 * kFrame), CallFunc::create([held] { held->setTag(1); })));
    held->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    held->runAction(LoggingAction::create("a", 5.0f, &log));
    held.reset();
    frames(4);
    EXPECT_EQ(log, (Log{"a.start", "a.stop"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

struct RemoveSelfCase {
    const char* name;
    std::function<Action*()> make;
    int removalFrame;
};

void PrintTo(const RemoveSelfCase& c, std::ostream* os) { *os << c.name; }

class RemoveSelfTiming : public ActionTest, public ::testing::WithParamInterface<RemoveSelfCase> {};

TEST_P(RemoveSelfTiming, LeavesAtItsFrameWithItsChildrenStoppedAndSiblingsMoving) {
    const RemoveSelfCase& c = GetParam();
    Node* sibling = addNode();
    sibling->runAction(MoveBy::create(10.0f, Vec2(600, 0)));  // a point a frame
    RefPtr<Node> popup = addNode();
    Node* confetti = Node::create();
    popup->addChild(confetti);
    confetti->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    popup->runAction(c.make());
    for (int frame = 1; frame < c.removalFrame; ++frame) {
        ActionTest::frame();
        ASSERT_EQ(popup->getParent(), root.get()) << "frame " << frame;
    }
    frame();
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(popup->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(confetti->getNumberOfRunningActions(), 0u);
    frames(2);
    EXPECT_NEAR(sibling->getPositionX(), float(c.removalFrame + 1), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Popups, RemoveSelfTiming,
    ::testing::Values(RemoveSelfCase{"bare", [] { return RemoveSelf::create(); }, 1},
                      RemoveSelfCase{"alone_in_a_sequence", [] { return Sequence::create(RemoveSelf::create()); }, 1},
                      RemoveSelfCase{"after_0_3_s",
                                     [] { return Sequence::create(DelayTime::create(0.3f), RemoveSelf::create()); },
                                     19}),
    [](const ::testing::TestParamInfo<RemoveSelfCase>& info) { return std::string(info.param.name); });

TEST_F(ActionTest, RunningActionCountsDropFinishedActions) {
    Node* boat = addNode();
    boat->runAction(
        RepeatForever::create(Sequence::create(MoveBy::create(3.0f, Vec2(0, -10)), MoveBy::create(3.0f, Vec2(0, 10)))));
    frame();
    EXPECT_EQ(boat->getNumberOfRunningActions(), 1u);
    // The boat reaction: two moves of 0.2 s that undo each other, on top of the bob.
    boat->runAction(Sequence::create(MoveBy::create(0.2f, Vec2(30, 5)), MoveBy::create(0.2f, Vec2(-30, -5))));
    EXPECT_EQ(boat->getNumberOfRunningActions(), 2u);
    frames(24);
    EXPECT_EQ(boat->getNumberOfRunningActions(), 2u);
    frame();  // 0.4 s after its start tick
    EXPECT_EQ(boat->getNumberOfRunningActions(), 1u);
    // Both moves added up: the boat is back on its bob, 25 frames into it.
    EXPECT_NEAR(boat->getPositionX(), 0.0f, 1e-4f);
    EXPECT_NEAR(boat->getPositionY(), -10.0f * 25 / 180, 1e-4f);
}

TEST_F(ActionTest, PausedNodesKeepTheirActionsWhereTheyWere) {
    RefPtr<Node> card = Node::create();
    card->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    frames(5);
    EXPECT_EQ(card->getPositionX(), 0.0f) << "a node outside the running tree does not move";
    root->addChild(card.get());
    frames(31);  // start tick, then 30 frames
    EXPECT_NEAR(card->getPositionX(), 30.0f, 1e-4f);
    card->removeFromParentAndCleanup(false);
    frames(10);
    EXPECT_NEAR(card->getPositionX(), 30.0f, 1e-4f);
    root->addChild(card.get());
    frames(30);
    EXPECT_NEAR(card->getPositionX(), 60.0f, 1e-4f);
    EXPECT_EQ(card->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, TagsFindAndStopTheFirstMatchingAction) {
    Node* node = addNode();
    Action* pulse = node->runAction(ScaleTo::create(1.0f, 2.0f));
    pulse->setTag(555);
    Action* second = node->runAction(RotateBy::create(1.0f, 90));
    second->setTag(555);
    EXPECT_EQ(node->getActionByTag(555), pulse);
    EXPECT_EQ(node->getActionByTag(1), nullptr);
    node->stopActionByTag(555);
    EXPECT_EQ(node->getActionByTag(555), second);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RunningTheSameActionTwiceIsReportedAndIgnored) {
    testing_support::LogCapture logs;
    Node* node = addNode();
    Action* move = node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    node->runAction(move);
    EXPECT_TRUE(logs.contains("already running"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(31);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-4f);
}

}  // namespace
