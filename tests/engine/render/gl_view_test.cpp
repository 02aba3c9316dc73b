// The view on SDL's offscreen driver: the keys it hands on (by their place on the keyboard), the
// window manager's close request apart from the end of the session, a new size that the drawing
// surface follows, full screen at the desktop's resolution, the icon and the keyboard grab; swaps
// that cannot wait for a display, and a still screen drawn again when its picture is lost.

#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <vector>

#include "engine/image/Image.h"
#include "engine/render/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

namespace {

using engine::Key;
using engine::ViewEvent;
using testing_support::Harness;

// Works the view from both ends: tests push raw SDL events or call the view, then drain its queue
// and look at the translated events. The fixture builds a harness with a window and empties the
// queue first, so that events from making the window are not taken for answers. The view and SDL's
// queue are shared by the steps of a test, which is why a step polls everything before its result
// is judged. The later tests go on from such polls to sizes, pixels and the count of drawn frames.
engine::GLView& view() { return *engine::Director::getInstance()->getOpenGLView(); }

// Polls until the view has nothing left and keeps the order of arrival. Callers that drop the
// result do so to let the view handle what is pending before they look at its state.
std::vector<ViewEvent> pollAll() {
    std::vector<ViewEvent> events;
    ViewEvent event;
    while (view().pollEvent(event)) events.push_back(event);
    return events;
}

// Returns a copy, so it can be called straight on the temporary list that pollAll() returns.
std::optional<ViewEvent> firstOf(const std::vector<ViewEvent>& events, ViewEvent::Type type) {
    for (const ViewEvent& event : events)
        if (event.type == type) return event;
    return std::nullopt;
}

// Fills in both the place of the key and the symbol the current layout gives it, as a real press
// would carry. SDL copies the event into its queue, so the local variable may go out of scope. No
// release follows.
void pushKey(SDL_Scancode scancode, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    SDL_PushEvent(&e);
}

class View : public ::testing::Test {
protected:
    Harness harness;
    void SetUp() override { pollAll(); }  // what the window said while it was made
};

struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    std::optional<Key> key;  // none: the key does nothing and is not handed on
};

// Keypad digits and the keypad's enter share a Key with their counterparts on the main block. The
// rows without a Key must produce no KeyDown at all.
const KeyCase kKeyCases[] = {
    {"top row 1", SDL_SCANCODE_1, Key::Digit1},
    {"top row 0", SDL_SCANCODE_0, Key::Digit0},
    {"keypad 7", SDL_SCANCODE_KP_7, Key::Digit7},
    {"keypad 0", SDL_SCANCODE_KP_0, Key::Digit0},
    {"backspace", SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {"return", SDL_SCANCODE_RETURN, Key::Enter},
    {"keypad enter", SDL_SCANCODE_KP_ENTER, Key::Enter},
    {"escape", SDL_SCANCODE_ESCAPE, Key::Escape},
    {"F11", SDL_SCANCODE_F11, Key::F11},
    {"a letter", SDL_SCANCODE_A, std::nullopt},
    {"F4", SDL_SCANCODE_F4, std::nullopt},
    {"left alt", SDL_SCANCODE_LALT, std::nullopt},
    {"super", SDL_SCANCODE_LGUI, std::nullopt},
    {"tab", SDL_SCANCODE_TAB, std::nullopt},
};

TEST_F(View, HandsOnTheKeysTheGameAnswersAndNoOther) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        pushKey(c.scancode);
        const std::vector<ViewEvent> events = pollAll();
        const std::optional<ViewEvent> pressed = firstOf(events, ViewEvent::Type::KeyDown);
        // Fails both when an expected key is missing and when an unwanted one arrives. It has to
        // stop the test, since pressed is dereferenced next.
        ASSERT_EQ(pressed.has_value(), c.key.has_value());
        if (c.key) {
            EXPECT_EQ(pressed->key, *c.key);
        }
    }
    // A held key repeats in SDL; the game sees one press.
    pushKey(SDL_SCANCODE_5, true);
    // A digit key is used so that the repeat flag alone explains the missing event.
    EXPECT_FALSE(firstOf(pollAll(), ViewEvent::Type::KeyDown).has_value());
}

TEST_F(View, PressesNamedKeysAsTheKeyboardWould) {
    for (const char* name : {"0", "9", "Backspace", "Enter", "Escape", "F11"}) {
        SCOPED_TRACE(name);
        const Key key = engine::keyNamed(name);
        // Key::Other is the answer for an unknown name, so a misspelt one stops here instead of
        // being pressed.
        ASSERT_NE(key, Key::Other);
        // The press goes through the event queue and shows up only at the next poll.
        view().pressKey(key);
        const std::optional<ViewEvent> pressed = firstOf(pollAll(), ViewEvent::Type::KeyDown);
        ASSERT_TRUE(pressed.has_value());
        EXPECT_EQ(pressed->key, key);
    }
    EXPECT_EQ(engine::keyNamed("Q"), Key::Other);
    EXPECT_EQ(engine::keyNamed(""), Key::Other);
    EXPECT_EQ(engine::digitOf(Key::Digit7), 7);
    // -1 marks a key that is no digit, because 0 is the value of a real one.
    EXPECT_EQ(engine::digitOf(Key::Enter), -1);
}

TEST_F(View, TellsTheCloseButtonApartFromTheEndOfTheSession) {
    view().requestClose();
    std::vector<ViewEvent> events = pollAll();
    EXPECT_TRUE(firstOf(events, ViewEvent::Type::CloseRequested).has_value());
    EXPECT_FALSE(firstOf(events, ViewEvent::Type::Quit).has_value()) << "the close button alone ends nothing";

    // The opposite case: SDL's own quit event must come out as Quit alone. The list is replaced by
    // a fresh poll, so the close request from before cannot be found in it.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    events = pollAll();
    EXPECT_TRUE(firstOf(events, ViewEvent::Type::Quit).has_value());
    EXPECT_FALSE(firstOf(events, ViewEvent::Type::CloseRequested).has_value());
}

// A window-filling colour drawn after the resize reaches every corner of the new size: the
// offscreen surface grew with the window.
TEST_F(View, DrawsAtANewSizeIntoEveryCorner) {
    engine::Scene* scene = engine::Scene::create();
    auto* fill = engine::LayerColor::create(engine::Color4B(40, 200, 90, 255));
    scene->addChild(fill);
    harness.run(scene);

    // Each step after the first shrinks one side and grows the other: 1200 x 700 to 640 x 900,
    // then to 1024 x 768. A surface that followed just one direction would be caught.
    for (const engine::Size size : {engine::Size(1200, 700), engine::Size(640, 900), engine::Size(1024, 768)}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        view().setWindowSize(int(size.width), int(size.height));
        const std::optional<ViewEvent> resized = firstOf(pollAll(), ViewEvent::Type::Resized);
        ASSERT_TRUE(resized.has_value());
        EXPECT_EQ(view().getFrameSize(), size);
        EXPECT_EQ(engine::Director::getInstance()->getWinSize(), size);
        // The fill is resized by hand, so a corner without its colour points to the surface and
        // not to a layer left too small.
        fill->setContentSize(size);
        const engine::Image shot = harness.screenshot();
        // Stops the test on a wrong size, since the corners below would then lie outside the
        // picture.
        ASSERT_EQ(shot.width, int(size.width));
        ASSERT_EQ(shot.height, int(size.height));
        // The last pixel is one less than the size: at 640 x 900 the far corner is (639, 899).
        for (const engine::Vec2 corner :
             {engine::Vec2(0, 0), engine::Vec2(size.width - 1, 0), engine::Vec2(0, size.height - 1),
              engine::Vec2(size.width - 1, size.height - 1)}) {
            const engine::Color4B pixel = Harness::pixelAt(shot, corner);
            EXPECT_EQ(pixel.g, 200) << "at " << corner.x << ", " << corner.y;
        }
    }
}

TEST_F(View, GoesFullScreenAtTheDesktopsResolutionAndBack) {
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    // Starts from a known window size, so the size read in full screen does not depend on how the
    // harness made the window.
    view().setWindowSize(800, 600);
    pollAll();
    ASSERT_EQ(view().getFrameSize(), engine::Size(800, 600));

    view().setFullscreen(true);
    pollAll();
    EXPECT_TRUE(view().isFullscreen());
    EXPECT_EQ(view().getFrameSize(), engine::Size(float(desktop.w), float(desktop.h)));
    view().setFullscreen(false);
    pollAll();
    EXPECT_FALSE(view().isFullscreen());
}

TEST_F(View, TakesTheGamesIconAndRefusesAMissingPicture) {
    // The path is joined from the build folder's macro at compile time, so the icons must have
    // been built before this test runs.
    const engine::Image icon = engine::loadImageFile(VERDALO_BUILD_DIR "/icons/48x48/verdalo.png");
    ASSERT_FALSE(icon.empty());
    EXPECT_TRUE(view().setIcon(icon));
    EXPECT_FALSE(view().setIcon(engine::Image()));
    EXPECT_TRUE(harness.logs().contains("GLView: no picture for the window's icon"));
}

// The grab itself needs a display; here only the request and SDL's own Alt+Tab handling show.
TEST_F(View, KeepsTheKeyboardGrabRequestAndLeavesAltTabToTheGame) {
    view().setKeyboardGrab(true);
    EXPECT_TRUE(view().isKeyboardGrabRequested());
    // With "0" SDL leaves Alt+Tab alone while the keyboard is grabbed; "1" gives SDL its own
    // handling back once the grab is given up.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED), "0");
    view().setKeyboardGrab(false);
    EXPECT_FALSE(view().isKeyboardGrabRequested());
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED), "1");
}

TEST_F(View, OffscreenSwapsDoNotWaitForADisplayNorEventWaitsForInput) {
    EXPECT_FALSE(view().syncSwapsToDisplay());
    // Relies on the queue the fixture emptied: with an event still waiting, the call could return
    // true.
    EXPECT_FALSE(view().waitForEvent(50));
}

TEST_F(View, AStillScreenIsDrawnAgainWhenTheWindowLosesOrChangesItsPicture) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(40, 200, 90, 255), 300, 300));
    harness.run(scene);
    // Drops a request left over from making the window, which would add a frame to the counts
    // below.
    view().takeRedrawRequest();
    harness.step(2);
    engine::Director* director = engine::Director::getInstance();
    // Taken after two steps, when the new scene has been drawn. Later counts are measured from
    // here.
    const unsigned still = director->getDrawnFrames();
    harness.step(2);
    EXPECT_EQ(director->getDrawnFrames(), still);

    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&exposed);
    pollAll();
    // Two steps for one expected frame: the first draws, the second must find nothing to do.
    harness.step(2);
    EXPECT_EQ(director->getDrawnFrames(), still + 1) << "uncovered: drawn once";

    view().setWindowSize(900, 700);
    pollAll();
    harness.step(2);
    EXPECT_EQ(director->getDrawnFrames(), still + 2) << "a new size: drawn once";
    // The frame drawn for the new size has used up the request, so none is left to take.
    EXPECT_FALSE(view().takeRedrawRequest());
}

}  // namespace
