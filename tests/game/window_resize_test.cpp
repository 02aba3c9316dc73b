// The screens when the window changes size under them: each lies as a screen built for the new
// size lies (the park with its picker and toolbar, the title, the popups, the splash and the
// loading screen, also in the middle of a fade), the park fills the window with ground, and what
// the player was doing goes on: an open picker stays open, the map keeps its zoom and the point at
// the window's centre, an unfolded toolbar stays unfolded.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DesignFrame.h"
#include "GameConstants.h"
#include "Globals.h"
#include "engine/render/GLView.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/VideoPlayer.h"
#include "park/PanZoomLayer.h"
#include "park_touching.h"
#include "platform/NativeInterface.h"
#include "screens/LoadingScreen.h"
#include "screens/MainScreen.h"
#include "screens/PopUpScene.h"
#include "screens/SavePopup.h"
#include "screens/SettingScreen.h"
#include "screens/testSplash.h"

namespace {

using park_touching::enterPark;
using testing_support::blackEdgePixels;
using testing_support::runningScreen;
using testing_support::screenIfRunning;
using testing_support::onScreen;
using testing_support::windowBox;
using testing_support::Harness;
using testing_support::resizeWindow;

const engine::Size kSizes[] = {{1200, 700}, {1270, 990}, {768, 1024}};

std::string sizeName(const engine::Size& size) {
    return std::to_string(int(size.width)) + "x" + std::to_string(int(size.height));
}

// Where a node stands in the window and how large it is drawn; parents are never turned.
struct Placement {
    engine::Vec2 at;
    float scaleX, scaleY;
};

Placement placementOf(const engine::Node* node) {
    const engine::Mat4 parent =
        node->getParent() ? node->getParent()->getNodeToWorldTransform() : engine::Mat4::identity();
    return {parent.transformPoint(node->getPosition()), node->getScaleX() * parent.m[0],
            node->getScaleY() * parent.m[5]};
}

void expectSamePlace(const engine::Node* relaid, const engine::Node* fresh, const std::string& what) {
    const Placement a = placementOf(relaid), b = placementOf(fresh);
    EXPECT_NEAR(a.at.x, b.at.x, 0.5f) << what;
    EXPECT_NEAR(a.at.y, b.at.y, 0.5f) << what;
    EXPECT_NEAR(a.scaleX, b.scaleX, 1e-3f * std::max(1.0f, std::abs(b.scaleX))) << what;
    EXPECT_NEAR(a.scaleY, b.scaleY, 1e-3f * std::max(1.0f, std::abs(b.scaleY))) << what;
}

void expectFilledShot(Harness& harness, const engine::Size& size, const std::string& name) {
    const engine::Image shot = harness.screenshot();
    harness.saveForInspection(shot, name);
    ASSERT_EQ(shot.width, int(size.width)) << name;
    ASSERT_EQ(shot.height, int(size.height)) << name;
    EXPECT_EQ(blackEdgePixels(shot), 0) << name;
}

class Resize : public ::testing::Test {
protected:
    Harness harness;
    void SetUp() override {
        isMusicOn = isSoundOn = true;
        AgeGroup = 2;
        PopUpScene::forgetWrongAnswers();
    }
    void TearDown() override { AgeGroup = 2; }
};

// Everything of the park that stands still, compared with a park built for the same size.
void expectParkLikeAFreshOne(const PlayArea* relaid, const std::string& what) {
    const PlayArea* fresh = PlayArea::create();
    ASSERT_NE(fresh, nullptr);
    for (const catalogue::Category& category : catalogue::categories())
        for (size_t i = 0; i < relaid->spritesOf(category.number).size(); ++i)
            expectSamePlace(relaid->spritesOf(category.number)[i], fresh->spritesOf(category.number)[i],
                            what + " category " + std::to_string(category.number) + " piece " + std::to_string(i + 1));
    expectSamePlace(relaid->getBackground(), fresh->getBackground(), what + " ground");
    expectSamePlace(relaid->getFountainWater(), fresh->getFountainWater(), what + " water");
    const engine::Node* relaidControls[] = {
        relaid->getSidePanel(), relaid->getCloseButton(),  relaid->getThumbScroll(),
        relaid->getHueSlider(), relaid->getSettingsItem(), relaid->getBackItem(),
        relaid->getSaveItem(),  relaid->getViewToggle(),   relaid->getResetButton()};
    const engine::Node* freshControls[] = {fresh->getSidePanel(), fresh->getCloseButton(),  fresh->getThumbScroll(),
                                           fresh->getHueSlider(), fresh->getSettingsItem(), fresh->getBackItem(),
                                           fresh->getSaveItem(),  fresh->getViewToggle(),   fresh->getResetButton()};
    for (size_t i = 0; i < std::size(relaidControls); ++i)
        expectSamePlace(relaidControls[i], freshControls[i], what + " control " + std::to_string(i));
    // In the column, which a new park has not scrolled yet.
    for (int v : {1, 10}) {
        EXPECT_EQ(relaid->thumbButton(1, v)->getPosition(), fresh->thumbButton(1, v)->getPosition()) << what;
        EXPECT_FLOAT_EQ(relaid->thumbButton(1, v)->getScale(), fresh->thumbButton(1, v)->getScale()) << what;
    }
    EXPECT_NEAR(relaid->getPanZoomLayer()->getScale(), fresh->getPanZoomLayer()->getScale(), 1e-4f) << what;
    EXPECT_NEAR(relaid->getPanZoomLayer()->GetMinScale(), fresh->getPanZoomLayer()->GetMinScale(), 1e-4f) << what;
}

TEST_F(Resize, TheParkLiesAsAParkBuiltForEachSizeAndFillsItWithGround) {
    for (int ageGroup : {2, 5}) {
        AgeGroup = ageGroup;
        PlayArea* park = enterPark(harness);
        ASSERT_NE(park, nullptr);
        harness.advance(1.0f);
        for (const engine::Size& size : kSizes) {
            const std::string what = "age " + std::to_string(ageGroup) + " at " + sizeName(size);
            SCOPED_TRACE(what);
            resizeWindow(harness, size);
            EXPECT_EQ(park->getContentSize(), size);
            expectParkLikeAFreshOne(park, what);
            expectFilledShot(harness, size, "resized_park_" + sizeName(size) + "_age" + std::to_string(ageGroup));
        }
        resizeWindow(harness, engine::Size(1024, 768));
        expectParkLikeAFreshOne(park, "back at 1024x768");
    }
}

TEST_F(Resize, TheParkKeepsItsOpenPickerItsZoomTheViewCentreAndTheUnfoldedToolbar) {
    AgeGroup = 5;
    PlayArea* park = enterPark(harness);
    ASSERT_NE(park, nullptr);
    harness.tap(onScreen(park->getSettingsItem()));
    park->openPicker(29);  // tree 2: the trees' thumbnails
    PanZoomLayer* zoom = park->getPanZoomLayer();
    zoom->setScale(2.0f);
    zoom->setPosition(zoom->getPosition() + engine::Vec2(-300, -150));
    harness.advance(1.5f);
    const engine::Vec2 shownAtCentre = park->getLayerMap()->convertToNodeSpace(engine::Vec2(512, 384));

    const engine::Size size(1270, 990);
    resizeWindow(harness, size);
    EXPECT_FLOAT_EQ(zoom->getScale(), 2.0f);
    const engine::Vec2 nowAtCentre =
        park->getLayerMap()->convertToNodeSpace(engine::Vec2(size.width / 2, size.height / 2));
    EXPECT_NEAR(nowAtCentre.x, shownAtCentre.x, 0.5f);
    EXPECT_NEAR(nowAtCentre.y, shownAtCentre.y, 0.5f);

    EXPECT_TRUE(park->isPickerOpen());
    EXPECT_EQ(park->getSelectedCategory(), 29);
    EXPECT_EQ(park->getPanelLayer()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(park->getHueSlider()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(park_touching::shownPickers(park), std::vector<int>{28});
    const engine::Rect window(0, 0, size.width, size.height);
    // Every control of the picker whole inside the window, at the toolbar's scale.
    const float scale = park->getSettingsItem()->getScale();
    for (const engine::Node* control : {static_cast<const engine::Node*>(park->getCloseButton()),
                                        static_cast<const engine::Node*>(park->getHueSlider()),
                                        static_cast<const engine::Node*>(park->thumbButton(28, 1))}) {
        const engine::Rect box = windowBox(control);
        EXPECT_GE(box.getMinX(), 0);
        EXPECT_LE(box.getMaxX(), window.getMaxX());
        EXPECT_GE(box.getMinY(), 0);
        EXPECT_LE(box.getMaxY(), window.getMaxY());
    }
    EXPECT_FLOAT_EQ(park->thumbButton(28, 1)->getScale(), 0.75f * scale);
    EXPECT_FLOAT_EQ(park->getHueSlider()->getScale(), scale);

    // The toolbar holds on to the window's top-left corner.
    EXPECT_TRUE(park->isToolbarOpen());
    const float slotX[] = {45.5f, 129.5f, 213.5f, 297.5f};
    for (int slot = 1; slot <= 4; ++slot) {
        EXPECT_NEAR(park->toolbarSlot(slot).x, slotX[slot - 1] * scale, 1e-2f);
        EXPECT_NEAR(park->toolbarSlot(slot).y, size.height - 48 * scale, 1e-2f);
    }
    EXPECT_EQ(park->getBackItem()->getPosition(), park->toolbarSlot(2));
    EXPECT_EQ(park->getSaveItem()->getPosition(), park->toolbarSlot(4));
    EXPECT_EQ(park->getBackItem()->getOpacity(), 255);

    // The relaid picker still takes a finger, and so do the park's pictures on the scaled map.
    park_touching::pressThumbnail(harness, park, 3);
    EXPECT_EQ(NativeInterface::GetItemNumber(29), 3);
    harness.advance(1.0f);
    // Zoomed in, some of the park's middle: the statue, the fountain, the bridge.
    bool tapped = false;
    for (int category : {32, 18, 33}) {
        const std::optional<engine::Vec2> point = park_touching::pointOnlyOn(park, park->parkSprite({category, 1}));
        if (!point) continue;
        harness.tap(*point);
        EXPECT_EQ(park->getSelectedCategory(), category);
        tapped = true;
        break;
    }
    EXPECT_TRUE(tapped) << "none of the park's middle shows";
}

TEST_F(Resize, AnUnfoldingUnderWayEndsWhereItWasGoing) {
    AgeGroup = 5;
    PlayArea* park = enterPark(harness);
    ASSERT_NE(park, nullptr);
    harness.tap(onScreen(park->getSettingsItem()));
    harness.advance(0.35f);  // preview and reset are on their way out
    resizeWindow(harness, engine::Size(1200, 700));
    for (const engine::Node* item :
         {static_cast<const engine::Node*>(park->getViewToggle()),
          static_cast<const engine::Node*>(park->getSaveItem()), static_cast<const engine::Node*>(park->getBackItem())})
        EXPECT_EQ(item->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(park->getViewToggle()->getPosition(), park->toolbarSlot(3));
    const float scale = park->getSettingsItem()->getScale();
    EXPECT_NEAR(park->getResetButton()->getPositionX(), 45.5f * scale, 1e-2f);
    EXPECT_NEAR(park->getResetButton()->getPositionY(), 700 - (768 - 636) * scale, 1e-2f);
    EXPECT_EQ(park->getResetButton()->getOpacity(), 255);
}

// The video keeps its shape inside the window; its black backdrop covers all of the rest.
TEST_F(Resize, TheHelpVideoKeepsCoveringTheWindow) {
    PlayArea* park = enterPark(harness, false);
    ASSERT_NE(park->getVideoPlayer(), nullptr);
    harness.advance(0.5f);
    for (const engine::Size& size : kSizes) {
        SCOPED_TRACE(sizeName(size));
        resizeWindow(harness, size);
        EXPECT_EQ(park->getVideoPlayer()->getContentSize(), size);
        EXPECT_EQ(park->getVideoPlayer()->getPosition(), engine::Vec2(size.width / 2, size.height / 2));
        const engine::Node* backdrop = park->getVideoLayer()->getChildren().front();
        const engine::Rect box = windowBox(backdrop);
        EXPECT_LE(box.getMinX(), 0);
        EXPECT_LE(box.getMinY(), 0);
        EXPECT_GE(box.getMaxX(), size.width);
        EXPECT_GE(box.getMaxY(), size.height);
    }
}

// The title's pictures come to rest where its layout puts them at the new size (as a title built
// for it and resized to it lays them), also while they were still dropping in, and react at once.
TEST_F(Resize, TheTitleSettlesItsPicturesAtTheNewSizeAndStillAnswersTaps) {
    harness.run(MainScreen::createScene());
    MainScreen* title = &runningScreen<MainScreen>();
    harness.advance(0.3f);  // the toggles are still above the window
    for (const engine::Size& size : kSizes) {
        SCOPED_TRACE(sizeName(size));
        resizeWindow(harness, size);
        MainScreen* fresh = MainScreen::create();
        fresh->onWindowResized(size);  // every picture at its place of rest at once
        for (const auto& [relaid, built] :
             {std::pair{title->title(), fresh->title()}, std::pair{title->playButton(), fresh->playButton()},
              std::pair{title->musicButton(), fresh->musicButton()},
              std::pair{title->soundButton(), fresh->soundButton()},
              std::pair{title->parentsButton(), fresh->parentsButton()},
              std::pair{title->ageButton(), fresh->ageButton()}})
            expectSamePlace(relaid, built, testing_support::imageOf(relaid));
        expectFilledShot(harness, size, "resized_title_" + sizeName(size));
    }
    const bool musicWasOn = isMusicOn;
    harness.tap(onScreen(title->musicButton()));
    EXPECT_NE(isMusicOn, musicWasOn);
}

// Popups keep their content (the gate its question and the typed digits) and lie as new ones.
TEST_F(Resize, TheGateTheGrownUpsPanelAndTheCelebrationLieAsNewOnes) {
    harness.run(MainScreen::createScene());
    MainScreen* title = &runningScreen<MainScreen>();
    harness.advance(2.0f);
    PopUpScene* gate = PopUpScene::create();
    title->addChild(gate, kPopupZOrder, kPopupTag);
    gate->keyPressed(engine::Key::Digit4);
    const std::string question = gate->firstOperandLabel()->getString() + gate->operatorLabel()->getString() +
                                 gate->secondOperandLabel()->getString();
    for (const engine::Size& size : kSizes) {
        SCOPED_TRACE(sizeName(size));
        resizeWindow(harness, size);
        const PopUpScene* freshGate = PopUpScene::create();
        for (int key = 1; key <= PopUpScene::kKeyCount; ++key)
            expectSamePlace(gate->keypadButton(key), freshGate->keypadButton(key), "key " + std::to_string(key));
        expectSamePlace(gate->closeButton(), freshGate->closeButton(), "gate close");
        expectSamePlace(gate->answerLabel(), freshGate->answerLabel(), "answer");
        expectSamePlace(gate->equalsLabel(), freshGate->equalsLabel(), "equals sign");
        EXPECT_EQ(gate->firstOperandLabel()->getString() + gate->operatorLabel()->getString() +
                      gate->secondOperandLabel()->getString(),
                  question);
        EXPECT_EQ(gate->answerLabel()->getString(), "4");
    }
    gate->removeFromParent();

    SettingScreen* settings = SettingScreen::create();
    title->addChild(settings, kPopupZOrder, kPopupTag);
    resizeWindow(harness, engine::Size(1200, 700));
    const SettingScreen* freshSettings = SettingScreen::create();
    expectSamePlace(settings->howToPlayButton(), freshSettings->howToPlayButton(), "how to play");
    expectSamePlace(settings->closeButton(), freshSettings->closeButton(), "settings close");
    expectSamePlace(settings->lockButton(), freshSettings->lockButton(), "lock");
    expectSamePlace(settings->quitButton(), freshSettings->quitButton(), "quit");
    settings->removeFromParent();

    PlayArea* park = enterPark(harness);
    SavePopup* celebration = SavePopup::create();
    park->addChild(celebration, 1111, kParkPopupTag);
    resizeWindow(harness, engine::Size(1270, 990));
    const SavePopup* freshCelebration = SavePopup::create();
    expectSamePlace(celebration->closeItem(), freshCelebration->closeItem(), "celebration close");
    expectSamePlace(celebration->overlay(), freshCelebration->overlay(), "celebration overlay");
    expectSamePlace(celebration->confetti(), freshCelebration->confetti(), "confetti");
}

// A new size during the fade from the loading screen reaches the park it leads to.
TEST_F(Resize, TheSplashTheLoadingScreenAndTheParkBehindAFadeFollow) {
    harness.run(testSplash::createScene());
    resizeWindow(harness, engine::Size(1200, 700));
    expectFilledShot(harness, engine::Size(1200, 700), "resized_splash");

    engine::UserDefault::getInstance()->setBoolForKey("ShowHInt", true);
    engine::Director::getInstance()->replaceScene(LoadingScreen::createScene());
    harness.step();
    resizeWindow(harness, engine::Size(768, 1024));
    expectFilledShot(harness, engine::Size(768, 1024), "resized_loading");
    harness.advance(1.7f);  // the fade to the park has begun
    resizeWindow(harness, engine::Size(1270, 990));
    harness.advance(1.0f);
    PlayArea* park = screenIfRunning<PlayArea>();
    ASSERT_NE(park, nullptr);
    expectParkLikeAFreshOne(park, "after the fade");
}

}  // namespace
