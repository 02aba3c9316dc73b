// Zooming the park without misfires: the mouse wheel only zooms about the cursor, over an item, over
// every item of the park, over empty ground and over the picker's close button; fingers that
// shared the screen (a pinch on an item, lifted together or one by one) never tap, and a finger
// alone still does; a script's drag, pinch or wheel far beyond the window leaves the park showing.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/app/ScriptRunner.h"
#include "engine/app/TouchInput.h"
#include "engine/render/GLView.h"
#include "park/PanZoomLayer.h"
#include "park_touching.h"
#include "platform/NativeInterface.h"

using namespace park_touching;

namespace {

constexpr int kTree = 29;

// Every value of the saved design and the first-run flag, as the next start would read them.
std::vector<float> storedDesign() {
    std::vector<float> values;
    for (int c = 1; c <= catalogue::kCategoryCount; ++c) {
        values.push_back(float(NativeInterface::GetItemNumber(c)));
        values.push_back(NativeInterface::GetHUEPercentage(c));
    }
    values.push_back(engine::UserDefault::getInstance()->getBoolForKey("ShowHInt", false) ? 1.0f : 0.0f);
    return values;
}

class ParkGestures : public ParkTest {
protected:
    engine::Vec2 onTree() {
        const auto point = pointOnlyOn(park, sprite(kTree));
        EXPECT_TRUE(point) << "no point on the tree alone";
        return point.value_or(engine::Vec2(-100, -100));
    }
    // A point of the map where a tap lands on nothing.
    engine::Vec2 onGround() {
        const auto point = findPoint(park, park->getMapFrame(), {});
        EXPECT_TRUE(point) << "no point over empty ground";
        return point.value_or(engine::Vec2(-100, -100));
    }
    bool played(const std::string& file) {
        for (const std::string& effect : harness.audio().effectFiles())
            if (effect == file) return true;
        return false;
    }
};

TEST_F(ParkGestures, TheWheelOnlyZoomsAboutTheCursor) {
    enum class Over { Tree, Ground, CloseButton };
    struct Case {
        const char* name;
        Over over;
        float clicksBefore;  // zoomed in first, at the same place
        float clicks;
    };
    const Case cases[] = {
        {"in over a tree", Over::Tree, 0, 1},
        {"out over a tree", Over::Tree, 3, -1},
        {"in over empty ground", Over::Ground, 0, 2},
        {"out over empty ground", Over::Ground, 3, -2},
        // The close button acts on touch-down; a wheel turn is no touch at all.
        {"in over the open picker's close button", Over::CloseButton, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        park = enterPark(harness);
        const int selected = c.over == Over::CloseButton ? 20 : 0;
        if (selected) {
            park->openPicker(selected);
            harness.advance(0.6f);
        }
        const auto cursorNow = [&] {
            switch (c.over) {
            case Over::Tree: return onTree();
            case Over::Ground: return onGround();
            case Over::CloseButton: return onScreen(park->getCloseButton());
            }
            return engine::Vec2();
        };
        PanZoomLayer* zoom = park->getPanZoomLayer();
        if (c.clicksBefore != 0) {
            harness.input().wheel(cursorNow(), c.clicksBefore);
            harness.step();
        }
        const engine::Vec2 cursor = cursorNow();
        engine::Sprite* tree = sprite(kTree);
        const engine::Vec2 mapPoint = zoom->convertToNodeSpace(cursor);
        const float scaleBefore = zoom->getScale();
        const std::vector<float> designBefore = storedDesign();
        const std::vector<int> pickersBefore = shownPickers(park);
        const engine::Vec2 panelBefore = park->getPanelLayer()->getPosition();
        const size_t treeChildren = tree->getChildrenCount();
        harness.audio().clear();

        harness.input().wheel(cursor, c.clicks);
        harness.step(3);

        EXPECT_NEAR(zoom->getScale(), scaleBefore * std::pow(1.1f, c.clicks), 1e-4f);
        const engine::Vec2 mapPointNow = zoom->convertToWorldSpace(mapPoint);
        EXPECT_NEAR(mapPointNow.x, cursor.x, 0.05f);
        EXPECT_NEAR(mapPointNow.y, cursor.y, 0.05f);
        EXPECT_EQ(storedDesign(), designBefore);
        EXPECT_EQ(park->getSelectedCategory(), selected);
        EXPECT_EQ(shownPickers(park), pickersBefore);
        EXPECT_EQ(park->getPanelLayer()->getPosition(), panelBefore);
        EXPECT_EQ(park->getPanelLayer()->getNumberOfRunningActions(), 0u);
        EXPECT_TRUE(harness.audio().calls().empty());
        EXPECT_FLOAT_EQ(tree->getScaleX(), park->getItemScale());
        EXPECT_EQ(tree->getChildrenCount(), treeChildren);
    }
}

// Over every item of the park, whatever its tap would do (a picker, a bounce, a particle, a
// sound), a wheel turn either way only zooms.
TEST_F(ParkGestures, TheWheelOverEveryItemChangesNothingButTheZoom) {
    PanZoomLayer* zoom = park->getPanZoomLayer();
    for (const catalogue::PieceRange& group : catalogue::tapOrder()) {
        if (group.category == 13) continue;  // flower bed 7 stands outside the map
        std::optional<engine::Vec2> point;
        int piece = group.firstPiece;
        for (; piece <= group.lastPiece && !point; ++piece) point = pointOnlyOn(park, sprite(group.category, piece));
        const std::string what = "category " + std::to_string(group.category) + " piece " + std::to_string(piece - 1);
        ASSERT_TRUE(point) << what;
        engine::Sprite* item = sprite(group.category, piece - 1);
        const float scaleBefore = zoom->getScale();
        const std::vector<float> designBefore = storedDesign();
        const std::vector<int> pickersBefore = shownPickers(park);
        const size_t childrenBefore = item->getChildrenCount();
        harness.audio().clear();
        for (float clicks : {1.0f, -1.0f}) {
            harness.input().wheel(*point, clicks);
            harness.step(3);
            EXPECT_EQ(park->getSelectedCategory(), 0) << what;
            EXPECT_EQ(shownPickers(park), pickersBefore) << what;
            EXPECT_FLOAT_EQ(item->getScaleX(), park->getItemScale()) << what;  // no bounce
            EXPECT_EQ(item->getChildrenCount(), childrenBefore) << what;
        }
        EXPECT_NEAR(zoom->getScale(), scaleBefore, 1e-4f) << what;
        EXPECT_EQ(storedDesign(), designBefore) << what;
        EXPECT_TRUE(harness.audio().calls().empty()) << what;
    }
}

TEST_F(ParkGestures, OnlyAFingerAloneTaps) {
    enum class Kind { Down, Up, Spread, UpTogether, StrayAndBack };
    struct Step {
        Kind kind;
        int finger;  // 0 and 1 on the tree, 2 on empty ground; Spread and UpTogether move 0 and 1
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool taps;
    };
    const Case cases[] = {
        {"a finger alone", {{Kind::Down, 0}, {Kind::Up, 0}}, true},
        {"a finger after another has lifted", {{Kind::Down, 2}, {Kind::Up, 2}, {Kind::Down, 0}, {Kind::Up, 0}}, true},
        {"a finger alone that strayed 10 points and came back",
         {{Kind::Down, 0}, {Kind::StrayAndBack, 0}, {Kind::Up, 0}},
         false},
        {"a pinch on the tree, lifted together",
         {{Kind::Down, 0}, {Kind::Down, 1}, {Kind::Spread, 0}, {Kind::UpTogether, 0}},
         false},
        {"a pinch on the tree, the last finger down lifted first",
         {{Kind::Down, 0}, {Kind::Down, 1}, {Kind::Spread, 0}, {Kind::Up, 1}, {Kind::Up, 0}},
         false},
        {"a pinch on the tree, the first finger down lifted first",
         {{Kind::Down, 0}, {Kind::Down, 1}, {Kind::Spread, 0}, {Kind::Up, 0}, {Kind::Up, 1}},
         false},
        {"a finger on the tree while another rests on the ground",
         {{Kind::Down, 2}, {Kind::Down, 0}, {Kind::Up, 0}, {Kind::Up, 2}},
         false},
        {"another finger comes and goes during the touch",
         {{Kind::Down, 0}, {Kind::Down, 2}, {Kind::Up, 2}, {Kind::Up, 0}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        park = enterPark(harness);
        // The tree stands on the walkway, whose row comes after the tree's: a tap on both taps
        // the tree.
        const std::vector<engine::Sprite*> treeOnWalkway = {sprite(kTree), sprite(25)};
        const auto first = findPoint(park, sprite(kTree), treeOnWalkway);
        ASSERT_TRUE(first) << "no point on the tree";
        // Far enough apart for a pinch, near enough that spreading them by a tenth moves each
        // less than a tap's 10 points.
        Search apart;
        apart.alsoFits = [&](const engine::Vec2& p) { return p.distance(*first) >= 40 && p.distance(*first) <= 150; };
        const auto second = findPoint(park, sprite(kTree), treeOnWalkway, apart);
        ASSERT_TRUE(second) << "no second point on the tree";
        const std::map<int, engine::Vec2> down = {{0, *first}, {1, *second}, {2, onGround()}};
        std::map<int, engine::Vec2> at = down;
        PanZoomLayer* zoom = park->getPanZoomLayer();
        std::map<int, engine::Vec2> mapPoint;
        for (const auto& [finger, point] : down) mapPoint[finger] = zoom->convertToNodeSpace(point);
        const engine::Vec2 middle = (*first + *second) * 0.5f;
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Kind::Down: harness.touchDown(at[step.finger], step.finger); break;
            case Kind::Up: harness.touchUp(at[step.finger], step.finger); break;
            case Kind::Spread:
                // Apart by a twentieth about their middle: a zoom by 1.05.
                harness.input().move({{0, middle + (at[0] - middle) * 1.05f}, {1, middle + (at[1] - middle) * 1.05f}});
                break;
            case Kind::UpTogether:
                harness.touchUp(at[0], 0);
                harness.touchUp(at[1], 1);
                break;
            case Kind::StrayAndBack:
                harness.touchMove(at[step.finger] + engine::Vec2(0, 10), step.finger);
                harness.step();
                harness.touchMove(at[step.finger], step.finger);
                break;
            }
            harness.step();
            if (step.kind == Kind::Spread) {
                ASSERT_NEAR(zoom->getScale(), 1.05f, 1e-4f);
                // Each finger lifts where its point of the tree now is. Lifted there alone it would
                // tap the tree: less than 10 points from where it went down, on the same sprites.
                for (int finger : {0, 1}) {
                    at[finger] = zoom->convertToWorldSpace(mapPoint[finger]);
                    ASSERT_LT(at[finger].distance(down.at(finger)), 10.0f);
                    ASSERT_TRUE(landsExactlyOn(tapTargets(park), treeOnWalkway, at[finger]));
                }
            }
        }
        harness.step(2);
        EXPECT_EQ(park->getSelectedCategory(), c.taps ? kTree : 0);
        EXPECT_EQ(played("btn_game.mp3"), c.taps);
        EXPECT_EQ(park->getPanelLayer()->getNumberOfRunningActions() > 0, c.taps) << "the panel slides in";
    }
}

// A drag beyond any window once left the map nowhere: the park was black until it loaded again.
TEST_F(ParkGestures, AScriptsGestureBeyondTheWindowLeavesTheParkShowing) {
    const char* const gestures[] = {
        "drag 0 0 3e38 3e38 0.5",  "drag 1000 700 -3e38 -3e38 0", "pinch 512 384 3e38 0.4",
        "pinch 512 384 -3e38 0.4", "wheel 512 384 3e38",          "wheel 512 384 -3e38",
    };
    engine::GLView& view = *engine::Director::getInstance()->getOpenGLView();
    for (const char* gesture : gestures) {
        SCOPED_TRACE(gesture);
        park = enterPark(harness);
        engine::ScriptRunner script;
        ASSERT_TRUE(script.load(std::string(gesture) + "\nwait 1.5\n", "gesture"));
        for (int frame = 0; frame < 300 && !script.isFinished(); ++frame) {
            script.advance(Harness::kFrame, harness.input(), view);
            harness.step();
        }
        ASSERT_TRUE(script.isFinished());

        PanZoomLayer* zoom = park->getPanZoomLayer();
        EXPECT_TRUE(std::isfinite(zoom->getPosition().x) && std::isfinite(zoom->getPosition().y));
        EXPECT_GE(zoom->getScale(), zoom->GetMinScale());
        EXPECT_LE(zoom->getScale(), zoom->GetMaxScale());
        const engine::Image shot = harness.screenshot();
        EXPECT_EQ(testing_support::blackEdgePixels(shot), 0) << "the map does not cover the window";
        EXPECT_GT(colourDistance(Harness::pixelAt(shot, engine::Vec2(512, 384)), engine::Color4B(0, 0, 0, 255)), 0);
        if (HasFailure()) harness.saveForInspection(shot, "park_gesture_beyond_the_window");
    }
}

}  // namespace
