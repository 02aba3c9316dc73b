// The scroll view on a real offscreen window, laid out as the park's thumbnail picker is: a
// vertical view onto a taller column of buttons, clipped to its rectangle, scrolled to the bottom
// with attenuation, taps handed to the buttons and drags scrolling instead.

#include <gtest/gtest.h>

#include <vector>

#include "UiTestFiles.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "support/Harness.h"

namespace {

using engine::Color4B;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::ScrollView;
using testing_support::Harness;

// Builds a scrolling view over seven buttons and drives it with touches and fixed steps of time,
// then checks the content position, the pixels and the clicks. Content positions are turned into
// window points through the current scroll offset, so a point worked out before a scroll no longer
// fits after it. Scrolling stays between -600, with the top in view, and 0, with the bottom in
// view, except while a drag pulls past an end. Each case builds a fresh scene.
const Color4B kBlack(0, 0, 0, 255), kSheet(0, 0, 230, 255), kButton(230, 180, 0, 255), kPressed(0, 230, 230, 255);

// A 200 x 300 view at (300, 200) onto a 200 x 900 content. The content starts with its top in
// view, so content y 600..900 shows at window y 200..500. Button i stands at content (100, 60 + 120 i).
struct PickerScene {
    // Must stay declared before the files, since members are built in this order and the harness
    // resets the file lookup that they extend.
    Harness harness;
    ui_test::TestFiles files;
    engine::Scene* scene = nullptr;
    ScrollView* view = nullptr;
    std::vector<Button*> buttons;
    // Tags of the clicked buttons, oldest first; a tag equals the button's index in buttons.
    std::vector<int> clicks;

    explicit PickerScene(bool withSheet = false) {
        scene = engine::Scene::create();
        view = ScrollView::create();
        view->setContentSize(engine::Size(200, 300));
        view->setPosition(300, 200);
        view->setDirection(ScrollView::Direction::VERTICAL);
        view->setInnerContainerSize(engine::Size(200, 900));
        view->setScrollBarAutoHideEnabled(true);
        view->setFocusEnabled(false);
        scene->addChild(view);
        if (withSheet) {
            // Wider and taller than the view on every side.
            engine::Sprite* sheet = engine::Sprite::create(files.picture("sheet", 400, 1000, kSheet));
            // Centred on the content, the 400 x 1000 sheet covers x -100..300 and y -50..950, so
            // it would show beyond every edge of the view if clipping failed.
            sheet->setPosition(100, 450);
            view->addChild(sheet, 0);
        }
        std::string normal = files.picture("button", 100, 60, kButton);
        std::string pressed = files.picture("pressed", 100, 60, kPressed);
        for (int i = 0; i < 7; ++i) {
            Button* button = Button::create(normal, pressed, normal);
            // Button 6 stands at y 60 + 720 = 780, which is window y 200 + 780 - 600 = 380 at the
            // start, inside the view. Button 0 starts at window y -340, far below it.
            button->setPosition(100, 60.0f + 120.0f * float(i));
            button->setTag(i);
            button->addClickEventListener(
                [this](engine::Ref* sender) { clicks.push_back(static_cast<Button*>(sender)->getTag()); });
            // The order 100 keeps the buttons above the sheet, which is added at 0.
            view->addChild(button, 100);
            buttons.push_back(button);
        }
        harness.run(scene);
    }

    // The lowest resting value is the view's height less the content's: 300 - 900 = -600.
    float contentY() const { return view->getInnerContainer()->getPositionY(); }
    // Where content point (x, y) shows on the window now.
    Vec2 onWindow(float x, float y) const { return Vec2(300 + x, 200 + y + contentY()); }
};

TEST(ScrollViewTest, ContentStartsWithItsTopInViewAndKeepsTheInnerSize) {
    PickerScene s;
    EXPECT_FLOAT_EQ(s.contentY(), -600);
    EXPECT_EQ(s.view->getInnerContainerSize(), engine::Size(200, 900));
    // Never smaller than the view.
    s.view->setInnerContainerSize(engine::Size(100, 100));
    // Each side is raised to the view's own size, so 100 x 100 becomes 200 x 300. Nothing is left
    // to scroll, and the only position is 0.
    EXPECT_EQ(s.view->getInnerContainerSize(), engine::Size(200, 300));
    EXPECT_FLOAT_EQ(s.contentY(), 0);
}

TEST(ScrollViewTest, DrawsOnlyInsideItsRectangle) {
    PickerScene s(true);
    engine::Image shot = s.harness.screenshot();
    // The view covers x 300..500 and y 200..500, and each point lies 10 points inside or outside
    // one of its edges.
    const struct {
        const char* where;
        Vec2 point;
        Color4B expected;
    } cases[] = {
        {"inside", {310, 210}, kSheet},           {"inside, far corner", {490, 490}, kSheet},
        {"left of the view", {290, 350}, kBlack}, {"right of the view", {510, 350}, kBlack},
        {"above the view", {400, 510}, kBlack},   {"below the view", {400, 190}, kBlack},
    };
    for (const auto& c : cases) {
        Color4B got = Harness::pixelAt(shot, c.point);
        EXPECT_TRUE(ui_test::sameColour(got, c.expected))
            << c.where << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
}

TEST(ScrollViewTest, ScrollToBottomSlowsDownAndLandsOnTheBottom) {
    PickerScene s;
    s.view->scrollToBottom(1.5f, true);
    // Half of the 1.5 s: a steady scroll from -600 would stand at exactly -300 here, so anything
    // above that shows the faster start.
    s.harness.advance(0.75f);
    // Attenuated: well past half the way at half the time, not there yet.
    EXPECT_GT(s.contentY(), -300);
    EXPECT_LT(s.contentY(), 0);
    EXPECT_TRUE(s.view->isAutoScrolling());
    s.harness.advance(0.75f);
    EXPECT_FLOAT_EQ(s.contentY(), 0);
    EXPECT_FALSE(s.view->isAutoScrolling());

    // The first button now stands at the bottom of the view, is drawn there and takes a tap.
    Vec2 first = s.onWindow(100, 60);
    // With the content at 0 the offset is just the view's corner: 300 + 100 and 200 + 60.
    EXPECT_EQ(first, Vec2(400, 260));
    engine::Image shot = s.harness.screenshot();
    EXPECT_TRUE(ui_test::sameColour(Harness::pixelAt(shot, first), kButton));
    s.harness.tap(first);
    EXPECT_EQ(s.clicks, std::vector<int>{0});
}

TEST(ScrollViewTest, TapClicksTheButtonUnderTheFingerAndShowsItPressed) {
    PickerScene s;
    Vec2 top = s.onWindow(100, 780);  // button 6
    s.harness.touchDown(top);
    // The finger stays down through this frame and the screenshot, because the pressed look is
    // gone once it lifts.
    s.harness.step();
    EXPECT_TRUE(s.buttons[6]->isHighlighted());
    engine::Image shot = s.harness.screenshot();
    EXPECT_TRUE(ui_test::sameColour(Harness::pixelAt(shot, top), kPressed));
    s.harness.touchMove(top + Vec2(0, 4));  // a wobble within the slop
    s.harness.touchUp(top + Vec2(0, 4));
    s.harness.step();
    EXPECT_FALSE(s.buttons[6]->isHighlighted());
    EXPECT_EQ(s.clicks, std::vector<int>{6});
}

TEST(ScrollViewTest, DragScrollsInsteadOfClickingAndEndsBounceBack) {
    // Within the range the content moves as far as the finger: -600 + 100 = -500. Past the end it
    // moves half as far: -600 - 100 / 2 = -650.
    const struct {
        const char* name;
        float fingerDy;
        float yAtRelease;  // content position the moment the finger lifts
        bool bouncesBack;  // to the top end, -600
    } cases[] = {
        {"up: the content follows the finger", 100, -500, false},
        {"down past the top end: pulled half as far, then back", -100, -650, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PickerScene s;
        Vec2 start = s.onWindow(100, 780);
        s.harness.touchDown(start);
        s.harness.step();
        // The drag comes as ten moves of 10 points, one per frame, so the content is followed over
        // time and not moved in one jump.
        for (int i = 1; i <= 10; ++i) {
            s.harness.touchMove(start + Vec2(0, c.fingerDy * float(i) / 10));
            s.harness.step();
        }
        EXPECT_NEAR(s.contentY(), c.yAtRelease, 0.01f);
        // Checked before the finger lifts: the drag itself must take the press away from the
        // button, or the release could still click it.
        EXPECT_FALSE(s.buttons[6]->isHighlighted());
        s.harness.touchUp(start + Vec2(0, c.fingerDy));
        // Leaves time for the fling or the bounce to come to rest, which the checks below rely on.
        s.harness.advance(2.0f);
        EXPECT_TRUE(s.clicks.empty());
        if (c.bouncesBack) {
            EXPECT_FLOAT_EQ(s.contentY(), -600);
        } else {
            EXPECT_GT(s.contentY(), -500) << "a fling carries it on";
        }
        EXPECT_GE(s.contentY(), -600);
        EXPECT_LE(s.contentY(), 0);
        EXPECT_FALSE(s.view->isAutoScrolling());
    }
}

TEST(ScrollViewTest, ButtonOfScaleZeroIsNeitherDrawnNorHit) {
    PickerScene s;
    Vec2 top = s.onWindow(100, 780);
    s.buttons[6]->setScale(0);
    engine::Image shot = s.harness.screenshot();
    // This scene has no sheet, so black here means that nothing of the button was drawn.
    EXPECT_TRUE(ui_test::sameColour(Harness::pixelAt(shot, top), kBlack));
    s.harness.tap(top);
    EXPECT_TRUE(s.clicks.empty());
    // Restoring the scale must be enough to make the same button clickable again.
    s.buttons[6]->setScale(1);
    s.harness.tap(top);
    EXPECT_EQ(s.clicks, std::vector<int>{6});
}

TEST(ScrollViewTest, TakesTouchesOnlyInsideItsRectangleWhileShown) {
    const struct {
        const char* name;
        Vec2 point;
        bool viewHidden;
        bool reachesBehind;
    } cases[] = {
        {"inside", {400, 350}, false, false},
        {"outside", {600, 350}, false, true},
        {"inside, but the view's parent is hidden", {400, 350}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PickerScene s;
        engine::Node* holder = engine::Node::create();
        // Holds a reference during the move, so that leaving the old parent cannot free the view;
        // it is given back once the holder has the view as its child.
        s.view->retain();
        s.view->removeFromParentAndCleanup(false);
        holder->addChild(s.view);
        s.view->release();
        s.scene->addChild(holder);
        holder->setVisible(!c.viewHidden);
        int behind = 0;
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&behind](engine::Touch*, engine::Event*) {
            ++behind;
            return true;
        };
        // This listener stands behind the view and counts the touches that the view does not take.
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        s.harness.tap(c.point);
        EXPECT_EQ(behind, c.reachesBehind ? 1 : 0);
        // The dispatcher outlives this pass of the loop while the listener refers to the local
        // counter, so it must be removed before the counter goes.
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    }
}

TEST(ScrollViewTest, ScrollBarShowsWhileMovingAndHidesWhenIdle) {
    PickerScene s;
    s.view->scrollToBottom(0.5f, false);
    s.harness.step();
    EXPECT_TRUE(s.view->isScrollBarShown());
    // The scroll takes 0.5 s of this, which leaves about 1.5 s of rest for the bar to hide itself.
    s.harness.advance(2.0f);
    EXPECT_FALSE(s.view->isScrollBarShown());
}

}  // namespace
