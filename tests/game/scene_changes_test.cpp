// Every change of the running scene on the real engine: the screen that follows, its fade (length
// and colour), and, for the changes a tap starts, the old screen's art gone from the texture cache
// before the next screen loads its own; for every change, gone once the old screen has left, while
// the next screen's art stays. During a fade only the next screen hears a finger, from the moment
// it shows.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "SceneFlow.h"
#include "engine/input/EventListener.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "park/PlayArea.h"
#include "screens/LoadingScreen.h"
#include "screens/MainScreen.h"
#include "screens/testSplash.h"
#include "support/Harness.h"

using testing_support::Harness;

namespace {

enum class Fade { None, White, Black };

struct ChangeCase {
    const char* name;
    SceneChange change;
    bool tapped;
    Fade fade;
    float fadeSeconds;
    std::function<bool(engine::Node*)> isNextScreen;
    const char* nextScreenPicture;  // one the next screen loads while it is built
};

template <typename T>
bool is(engine::Node* layer) {
    return dynamic_cast<T*>(layer) != nullptr;
}

// Only the save popup shows it: no screen that a change builds loads it.
const char* const kOldScreenPicture = "photo_save_to_bg.png";

const ChangeCase kChanges[] = {
    {"start", SceneChange::Start, false, Fade::None, 0, is<testSplash>, "SplashAndroid-01.png"},
    {"unpacked", SceneChange::Unpacked, false, Fade::None, 0, is<MainScreen>, "btn_play.png"},
    {"play", SceneChange::Play, true, Fade::None, 0, is<LoadingScreen>, "loading_screen_bg.jpg"},
    {"loaded", SceneChange::Loaded, false, Fade::White, 0.5f, is<PlayArea>, "bg.jpg"},
    {"back", SceneChange::Back, true, Fade::Black, 0.5f, is<MainScreen>, "btn_play.png"},
    {"reset", SceneChange::Reset, true, Fade::White, 0.1f, is<LoadingScreen>, "loading_screen_bg.jpg"},
    {"child's park", SceneChange::ChildsPark, false, Fade::None, 0, is<LoadingScreen>, "loading_screen_bg.jpg"},
};

engine::Scene* runningScene() { return engine::Director::getInstance()->getRunningScene(); }

engine::Node* runningLayer() {
    engine::Scene* scene = runningScene();
    return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
}

// A screen that shows one picture, as the screen the change leaves.
engine::Scene* oldScreen() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::Sprite::create(kOldScreenPicture));
    return scene;
}

void expectOnlyTheNextScreensArtCached(const ChangeCase& c) {
    auto* cache = engine::Director::getInstance()->getTextureCache();
    EXPECT_EQ(cache->getTextureForKey(kOldScreenPicture), nullptr) << "the screen that left keeps its art";
    EXPECT_NE(cache->getTextureForKey(c.nextScreenPicture), nullptr) << c.nextScreenPicture;
}

TEST(SceneChanges, EachChangeShowsItsScreenWithItsFadeAndTheLeftScreensArtLeavesTheCache) {
    for (const ChangeCase& c : kChanges) {
        SCOPED_TRACE(c.name);
        Harness harness;
        auto* cache = engine::Director::getInstance()->getTextureCache();
        if (c.change == SceneChange::Start)
            cache->addImage(kOldScreenPicture);
        else
            harness.run(oldScreen());
        ASSERT_NE(cache->getTextureForKey(kOldScreenPicture), nullptr);

        SceneFlow::goTo(c.change);
        EXPECT_EQ(cache->getTextureForKey(kOldScreenPicture) == nullptr, c.tapped);
        EXPECT_NE(cache->getTextureForKey(c.nextScreenPicture), nullptr) << c.nextScreenPicture;

        if (c.change == SceneChange::Start) {
            EXPECT_TRUE(c.isNextScreen(runningLayer())) << "the first scene runs at once";
            continue;
        }
        harness.step();
        if (c.fade == Fade::None) {
            EXPECT_TRUE(c.isNextScreen(runningLayer()));
            expectOnlyTheNextScreensArtCached(c);
            continue;
        }
        ASSERT_TRUE(runningScene()->isTransition());
        harness.advance(c.fadeSeconds / 2 - Harness::kFrame);
        const engine::Color4B middle = Harness::pixelAt(harness.screenshot(), engine::Vec2(512, 384));
        if (c.fade == Fade::White)
            EXPECT_GE(std::min({middle.r, middle.g, middle.b}), 225);
        else
            EXPECT_LE(std::max({middle.r, middle.g, middle.b}), 30);
        harness.advance(c.fadeSeconds / 2 - 2 * Harness::kFrame);
        EXPECT_TRUE(runningScene()->isTransition()) << "the fade is not over before its time";
        harness.step(3);
        EXPECT_FALSE(runningScene()->isTransition());
        EXPECT_TRUE(c.isNextScreen(runningLayer()));
        expectOnlyTheNextScreensArtCached(c);
    }
}

// The scene a fade leads to hears a finger from the moment it shows, in the middle of the fade; the
// scene it leaves hears none from the start of the fade.
TEST(SceneChanges, DuringAFadeOnlyTheNextScreenHearsAFingerFromWhenItShows) {
    Harness harness(engine::Size(64, 64));
    std::vector<std::string> heard;
    auto listening = [&heard](const char* name) {
        engine::Scene* scene = engine::Scene::create();
        engine::Node* screen = engine::Node::create();
        scene->addChild(screen);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&heard, name](engine::Touch*, engine::Event*) {
            heard.push_back(name);
            return true;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, screen);
        return scene;
    };
    harness.run(listening("leaving"));
    harness.tap(engine::Vec2(32, 32));
    EXPECT_EQ(heard, std::vector<std::string>{"leaving"});

    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(1.0f, listening("coming")));
    harness.step();
    heard.clear();
    harness.tap(engine::Vec2(32, 32));
    EXPECT_TRUE(heard.empty()) << "the fade's first half shows the screen it leaves";
    harness.advance(0.5f);
    ASSERT_TRUE(runningScene()->isTransition());
    harness.tap(engine::Vec2(32, 32));
    EXPECT_EQ(heard, std::vector<std::string>{"coming"});
}

}  // namespace
